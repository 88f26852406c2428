#pragma once

#include <QString>

class cQuesito;

// Turns a question into an order key for the randomised ordering: two seven-digit groups
// ("0000000" each) compared as text, or "_SKIP_" to leave the question out.
class IQuesitoSorter {
public:
    virtual ~IQuesitoSorter() = default;
    virtual QString GetOrder(const cQuesito& oQuesito) = 0;

    // The same key without building its text. `numero` is the key read as a number (equal-width
    // digit groups compare as text exactly as numbers do); a key that is not all digits is
    // compared as text.
    struct Chiave {
        bool salta = false;
        bool numerica = true;
        qint64 numero = 0;
        QString testo;
    };
    virtual Chiave ChiaveDi(const cQuesito& oQuesito);
};
