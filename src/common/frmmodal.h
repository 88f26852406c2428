#pragma once

#include "common/imodalprocess.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// Sets the screen's mouse pointer and puts back, when released, the one that was current before
// its last write. Pointer values: 0 the default, 11 the hourglass.
class cMousePointer {
public:
    cMousePointer() = default;
    ~cMousePointer();
    cMousePointer(const cMousePointer&) = delete;
    cMousePointer& operator=(const cMousePointer&) = delete;

    static qint16 Pointer();
    void SetPointer(qint16 valore);
    void SetWait() { SetPointer(11); }

private:
    qint16 PuntatoreSalvato = -1;
};

// The small modal window that runs one process on the GUI thread: a caption, one line of text
// and the hourglass, until the process returns.
class frmModal : public QDialog {
    Q_OBJECT
public:
    explicit frmModal(IModalProcess* process, QWidget* genitore = nullptr);
    ~frmModal() override;

    // How far the process is (totale -1: unknown), shown in the bar of a process that can be
    // cancelled; lets pending events run, so that "Annulla" reaches the process.
    void Avanzamento(qint64 fatti, qint64 totale);

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override; // the window cannot be closed while it works (only "Annulla" stops it)

private:
    void Attiva();
    void Annulla();

    IModalProcess* Process;
    bool PrimaVolta = true;
    bool m_finito = false;
    cMousePointer* Puntatore = nullptr;
    QLabel* lbText;
    QPushButton* cmdChiudi;
    QPushButton* cmdAnnulla;
    QProgressBar* prgAvanzamento = nullptr;
};

namespace ModFunzioni {
// Runs the process inside a new frmModal and returns when it has finished. A process that throws
// still ends the window and puts the pointer back; the caller looks at the results itself.
void EseguiModale(IModalProcess* process);
// The progress of the process the innermost runner is running (nothing when none runs).
void AvanzamentoModale(qint64 fatti, qint64 totale);
} // namespace ModFunzioni
