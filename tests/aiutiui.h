#pragma once

#include "common/finestre.h"

#include "aiuti.h"

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QStringList>
#include <functional>

// Answers the program's message boxes and file dialogs, and closes its modal windows, recording
// what each showed.
class cRegistroFinestre {
public:
    cRegistroFinestre();
    ~cRegistroFinestre();

    struct cDialogo {
        QString nome;      // object name
        QString titolo;    // window title
        QStringList testi; // label texts, then editor texts, in child order
    };

    QList<ModFinestre::cMessaggio> messaggi;
    QList<ModFinestre::Risposta> risposte; // given in turn; then OK or No
    QList<cDialogo> dialoghi;
    QList<ModFinestre::cDialogoFile> richiesteFile;
    QStringList file; // names the file dialogs return in turn; then empty (cancel)
    // Runs on each modal window once it is shown, before it is closed with Esc.
    std::function<void(QDialog&)> suDialogo;

    QStringList Testi() const; // the texts of the message boxes

    // Runs `azione` with the toolkit's real message boxes: `su` sees each one once it is shown and
    // presses one of its buttons (or the box is closed with Esc). Then the answerer is back.
    void BoxReali(const std::function<void()>& azione, const std::function<void(QMessageBox&)>& su);

private:
    void Rispondi();

    ModFinestre::cAvvisiFinestre m_avvisi; // the core's reports arrive as message boxes
};

// What every test of the windows starts from: the globals at their start values, the themes, a
// temporary program folder with its own settings store, the message boxes and dialogs answered.
// Going, it closes the program's windows that are left and puts everything back.
class cAmbienteFinestre {
public:
    explicit cAmbienteFinestre(quint32 seme = 1);
    ~cAmbienteFinestre();

    Aiuti::cCartellaProva cartella;
    cRegistroFinestre registro;
    QString Impostazioni() const { return cartella.Percorso("Tormiquest.ini"); }
};
