#pragma once

#include <QString>

// A long operation run under the modal progress window (EseguiModale). Its properties are read
// more than once and give the same value each time.
class IModalProcess {
public:
    virtual ~IModalProcess() = default;
    virtual bool AbortAllowed() const { return false; }
    virtual QString WindowCaption() const { return QString(); } // empty: "Attendere prego."
    virtual QString WindowText() const { return QString(); }    // empty: "Elaborazione in corso..."
    virtual void Execute() {}
    virtual void Abort() {}
};
