/*
 * Turns a command line, typed or taken from a file, into a program and its arguments. The text
 * field is the single source of the results: choosing a file merely replaces its text, and the
 * getters parse that text anew at each call. OK refuses a blank text, so a caller reads the
 * getters after the dialog was accepted and while it still exists.
 */
#include "app/gui/Tformcommandlineedit.h"

#include "app/gui/DialogButtons.h"
#include "base/Exception.h"
#include "common/Tstringutility.h"
#include "common/TutilityConversion.h"
#include "common/TutilityFileBytes.h"
#include "common/TutilityProcess.h"
#include "common/gui/QtText.h"
#include "platform/dialogs/FileFilter.h"
#include "platform/dialogs/HelpButton.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Position of UTF-8 in the encoding list that ActionFileOpenExecute offers; the two have to change
// together.
constexpr int kUtf8Entry = 1;
constexpr int kHelpContext = 7;

// the text of a file in the chosen encoding, a byte-order mark deciding over the choice
std::u16string DecodeTextFile(const std::string& bytes, int encoding)
{
    // The cases are code pages: 65001 is UTF-8, 1200 and 1201 are UTF-16 in little and big endian
    // order. The mark is cut off before decoding, three bytes for UTF-8 and two for UTF-16, so it
    // does not end up as a character at the start of the first line.
    switch (TUtility::CheckFileBom(bytes)) {
    case 65001:
        return TUtility::ToUnicode(std::string_view(bytes).substr(3), 65001);
    case 1200:
        return TUtility::ToUnicode(std::string_view(bytes).substr(2), 1200);
    case 1201:
        return TUtility::ToUnicode(std::string_view(bytes).substr(2), 1201);
    default:
        return TUtility::ToUnicode(bytes, encoding == kUtf8Entry ? 65001 : cpAnsi);
    }
}

// For example, a"b becomes "a""b". An empty item becomes a pair of quotes, so it still counts as
// an argument once the items are joined with spaces.
std::u16string Quoted(const std::u16string& item)
{
    std::u16string quoted = u"\"";
    for (const char16_t c : item) {
        quoted += c;
        if (c == u'"')
            quoted += u'"';
    }
    return quoted + u'"';
}
} // namespace

TFormCommandLineEdit::TFormCommandLineEdit(IDialogs& dialogs, QWidget* owner)
    : QDialog(owner)
    , m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("FormCommandLineEdit"));
    setWindowTitle(QStringLiteral(u"コマンドライン"));
    m_openTextFileDialog1.filter
        = ToQtFileFilter(QStringLiteral(u"バッチファイル(*.BAT)|*.BAT|すべてのファイル(*.*)|*.*"));

    auto* layout = new QVBoxLayout(this);
    auto* line = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral(u"コマンドライン"), this);
    m_editCommandLine = new QLineEdit(this);
    m_editCommandLine->setObjectName(QStringLiteral("EditCommandLine"));
    m_editCommandLine->setMinimumWidth(400);
    label->setBuddy(m_editCommandLine);
    line->addWidget(label);
    line->addWidget(m_editCommandLine, 1);
    auto* open = new QAction(QStringLiteral(u"参照"), this);
    open->setObjectName(QStringLiteral("ActionFileOpen"));
    connect(open, &QAction::triggered, this, [this] { ActionFileOpenExecute(); });
    auto* browse = new QToolButton(this);
    browse->setDefaultAction(open);
    line->addWidget(browse);
    layout->addLayout(line);

    const TDialogButtons buttons = TDialogButtons::AddTo(*layout, *this, "BtnCancel", [this] { BtnOkClick(); });
    QPushButton* help = NewHelpButton(*this, *this, "BtnHelp", [this] { m_dialogs.ShowHelp(this, kHelpContext); });
    buttons.Row->addWidget(help);
}

std::u16string TFormCommandLineEdit::GetCommandLine() const
{
    return ToU16(m_editCommandLine->text());
}

std::u16string TFormCommandLineEdit::GetProgram() const
{
    const std::vector<std::u16string> items = TUtility::ParseCommandLine(GetCommandLine());
    return items.empty() ? std::u16string() : items.front();
}

std::vector<std::u16string> TFormCommandLineEdit::GetArguments() const
{
    const std::vector<std::u16string> items = TUtility::ParseCommandLine(GetCommandLine());
    std::vector<std::u16string> arguments;
    // Starts at 1 because item 0 is the program. With the items upload, --csv and my file.csv the
    // result is "--csv" and "my file.csv", quotes included; a line with no item or just one gives
    // an empty list.
    for (std::size_t i = 1; i < items.size(); ++i)
        arguments.push_back(Quoted(items[i]));
    return arguments;
}

void TFormCommandLineEdit::ActionFileOpenExecute()
{
    const std::optional<TTextFileChoice> file
        = m_dialogs.OpenTextFile(this, m_openTextFileDialog1, {QStringLiteral("ANSI"), QStringLiteral("UTF-8")}, 0);
    if (!file)
        return;
    std::vector<std::u16string> lines;
    // Loading, decoding and splitting all happen before the field is touched, so a file that
    // cannot be read gives a message and leaves the earlier text in place.
    try {
        lines = TStringUtility::SplitLines(DecodeTextFile(TUtility::LoadFromFile(ToU16(file->path)), file->encoding));
    } catch (const std::exception& e) {
        m_dialogs.MessageDlg(this, ExceptionText(e), TMsgDlgType::mtError, mbOK);
        return;
    }
    // each line read replaces the text: the last one stays
    if (!lines.empty())
        m_editCommandLine->setText(ToQString(lines.back()));
}

void TFormCommandLineEdit::BtnOkClick()
{
    // Trimming serves this test alone; the text itself is kept exactly as entered.
    if (m_editCommandLine->text().trimmed().isEmpty()) {
        m_dialogs.MessageDlg(this, QStringLiteral(u"コマンドラインが入力されていません。"), TMsgDlgType::mtWarning,
                             mbOK);
        return;
    }
    accept();
}
