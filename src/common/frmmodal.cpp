#include "frmmodal.h"

#include "common/finestre.h"
#include "common/orologio.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {
qint16 puntatoreSchermo = 0;
frmModal* inCorso = nullptr; // the innermost runner whose process is running
}

qint16 cMousePointer::Pointer() {
    return puntatoreSchermo;
}

void cMousePointer::SetPointer(qint16 valore) {
    PuntatoreSalvato = puntatoreSchermo;
    if (puntatoreSchermo != 0) QGuiApplication::restoreOverrideCursor();
    puntatoreSchermo = valore;
    if (valore != 0) QGuiApplication::setOverrideCursor(valore == 11 ? Qt::WaitCursor : Qt::ArrowCursor);
}

cMousePointer::~cMousePointer() {
    if (PuntatoreSalvato >= 0) {
        const qint16 salvato = PuntatoreSalvato;
        SetPointer(salvato);
    }
}

frmModal::frmModal(IModalProcess* process, QWidget* genitore) : QDialog(genitore), Process(process) {
    using ModFinestre::Px;
    setObjectName(QStringLiteral("frmModal"));
    ModFinestre::PreparaCaratteri();
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(Px(7110), Px(450));
    lbText = new QLabel(this);
    lbText->setObjectName(QStringLiteral("lbText"));
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(11.25);
    f.setBold(true);
    lbText->setFont(f);
    lbText->setGeometry(Px(120), 0, Px(6870), Px(450));
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));

    const QString titolo = Process ? Process->WindowCaption() : QString();
    const QString testo = Process ? Process->WindowText() : QString();
    setWindowTitle(titolo.isEmpty() ? QStringLiteral("Attendere prego.") : titolo);
    lbText->setText(testo.isEmpty() ? QStringLiteral("Elaborazione in corso...") : testo);
    cmdChiudi->hide();
    cmdChiudi->setEnabled(false);
    cmdAnnulla->hide();
    cmdAnnulla->setEnabled(false);
    if (!Process || !Process->AbortAllowed()) {
        Puntatore = new cMousePointer;
        Puntatore->SetWait();
    } else {
        // A process that can be stopped: its progress and the button that stops it, below the text.
        setFixedSize(Px(7110), Px(1050));
        prgAvanzamento = new QProgressBar(this);
        prgAvanzamento->setObjectName(QStringLiteral("prgAvanzamento"));
        prgAvanzamento->setGeometry(Px(120), Px(480), Px(5160), Px(405));
        prgAvanzamento->setRange(0, 0);
        prgAvanzamento->setAccessibleName(lbText->text());
        cmdAnnulla->setGeometry(Px(5400), Px(480), Px(1590), Px(405));
        cmdAnnulla->show();
        cmdAnnulla->setEnabled(true);
        connect(cmdAnnulla, &QPushButton::clicked, this, &frmModal::Annulla);
    }
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    QCoreApplication::processEvents();
}

frmModal::~frmModal() {
    delete Puntatore; // puts the previous pointer back
}

void frmModal::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (PrimaVolta) {
        PrimaVolta = false;
        QTimer::singleShot(0, this, &frmModal::Attiva);
    }
}

void frmModal::Attiva() {
    // A window manager puts the window on screen some moments after it is shown, and the work that
    // follows lets no event run: wait (briefly) until it is there, then paint it at once.
    cCronometro attesa;
    attesa.start();
    while (windowHandle() && !windowHandle()->isExposed() && attesa.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    repaint();
    QCoreApplication::processEvents();
    frmModal* esterno = inCorso;
    inCorso = this;
    try {
        if (Process) Process->Execute();
    } catch (...) {
        // The process reports its own errors; whatever escapes still ends the window.
    }
    inCorso = esterno;
    m_finito = true;
    delete Puntatore;
    Puntatore = nullptr;
    accept();
}

void frmModal::reject() {
    if (m_finito) QDialog::reject();
}

void frmModal::Annulla() {
    if (!cmdAnnulla->isEnabled() || !Process) return;
    cmdAnnulla->setEnabled(false); // once is enough: the process stops at its next step
    Process->Abort();
}

void frmModal::Avanzamento(qint64 fatti, qint64 totale) {
    if (prgAvanzamento) {
        if (totale > 0) {
            // The bar counts in ints: large totals are scaled to thousandths.
            prgAvanzamento->setRange(0, 1000);
            prgAvanzamento->setValue(int(qBound(qint64(0), fatti * 1000 / totale, qint64(1000))));
        } else {
            prgAvanzamento->setRange(0, 0);
        }
    }
    QCoreApplication::processEvents();
}

namespace ModFunzioni {
void AvanzamentoModale(qint64 fatti, qint64 totale) {
    if (inCorso) inCorso->Avanzamento(fatti, totale);
}

void EseguiModale(IModalProcess* process) {
    frmModal finestra(process, QApplication::activeWindow());
    ModFinestre::EseguiDialogo(finestra);
}
} // namespace ModFunzioni
