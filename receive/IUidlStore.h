#pragma once

// Where a receive run keeps its memory of received mails while it runs, so that a cancel, a failure or a
// crash does not make a later run receive the same mails again. The run calls it on its own thread, each
// time the memory has grown by a saved mail, at least once a second otherwise, and at every end.
class IUidlStore
{
public:
    virtual ~IUidlStore() = default;
    // Writes the memory of the run's receive settings (and the settings with it) where it is kept.
    // Raises Exception.
    virtual void SaveUidl() = 0;
};
