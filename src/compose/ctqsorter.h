#pragma once

#include "compose/iquesitosorter.h"

#include <memory>

class cRecordBase;

// Orders by the question's statistics record: wrong answers first, least shown first, or only
// the questions that carry the wrong-mark. Annulled questions are always left out.
class cTQSorter : public IQuesitoSorter {
public:
    std::shared_ptr<cRecordBase> RecordBase;
    bool PrimaErrate = false;
    bool SoloErrate = false; // takes precedence over PrimaErrate

    // A failing record read (no open file) throws cErrore to the caller.
    QString GetOrder(const cQuesito& oQuesito) override;
    Chiave ChiaveDi(const cQuesito& oQuesito) override;
};
