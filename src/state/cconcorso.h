#pragma once

#include <QString>
#include <memory>
#include <vector>

// One competition of this edition: a question bank of its own.
class cConcorso {
public:
    QString Codice;      // "D", "L": shown in the list and kept in the settings store
    QString Descrizione; // appended to the window captions
    QString NomeFile;    // the bank, relative to the program folder
    bool Proprio = false; // one the candidate imported (concorsi.ini), not one of this edition
};

using cConcorsi = std::vector<std::shared_ptr<cConcorso>>;
