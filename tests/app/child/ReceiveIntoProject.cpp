// Receives the mails of a project as tovren does, without its windows, keeping the memory of received
// mails in the project file as it goes: for the tests that kill a receive half-way.
//
//     receive_into_project PROJECT
//
// Exit code 0 when every account was received, 1 when not, 2 on a wrong call or a project that does not load.
#include "app/ProjectUidlStore.h"
#include "app/Tproject.h"
#include "receive/IReceiveRunEvents.h"
#include "receive/ReceiveRun.h"

#include <cstdio>
#include <exception>

namespace {
class TQuietEvents : public IReceiveRunEvents
{
public:
    void AddLog(const std::u16string&, bool) override { }
    void SetStatusCaption(const std::u16string&) override { }
    void StepAccountProgress() override { }
    void SetMailProgressMaximum(int) override { }
    void SetMailProgressPosition(int) override { }
    void ShowWarning(const std::u16string&) override { }
    bool Confirm(const std::u16string&) override { return false; }
    void MailSaved(const std::u16string&, const std::u16string&) override { }
};
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: receive_into_project PROJECT\n", stderr);
        return 2;
    }
    TProject project;
    try {
        project.LoadFromFile(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    TQuietEvents events;
    TProjectUidlStore store(project, argv[1]);
    TReceiveRun::TOptions options;
    options.Silent = true;
    TReceiveRun run(project.ReceiveConfig, events, options);
    run.SetUidlStore(&store);
    run.Execute();
    return run.GetReceiveResult() == TReceiveRun::rrFinished ? 0 : 1;
}
