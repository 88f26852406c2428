#pragma once

#include <QFrame>

// An answer box of the test window: a panel the user clicks, which a screen reader sees as a
// button named "Risposta A: ..." that can be pressed.
class cRiquadroRisposta : public QFrame {
    Q_OBJECT
public:
    using QFrame::QFrame;
    // Makes the boxes known to the accessibility layer; once per program.
    static void RegistraAccessibilita();

signals:
    void Premuto(); // pressed through the accessibility layer
};
