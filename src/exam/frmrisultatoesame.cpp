/*
 * A read-only dialog that shows a cRisultato: the outcome, the score against the maximum and the
 * pass mark, the counts, the time used against the limit, and a table with one row per topic and a
 * bold total row. An idTest of 0 means the exam was not recorded, so a note appears and both
 * review and retry stay disabled. Rivedi and Ripeti close the dialog with accept only after
 * setting m_ripeti, so the caller reads Ripeti() to learn which test to retry.
 */
#include "frmesame.h"

#include "bank/cargomento.h"
#include "bank/cquesiti.h"
#include "common/controlli.h"
#include "common/finestre.h"
#include "history/cregistrostoria.h"
#include "review/modrevisione.h"
#include "review/vistaquesito.h"
#include "session/ctestincorso.h"
#include "session/modsessione.h"
#include "state/modglobal.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

using namespace ModControlli;
using namespace ModEsame;
using namespace ModGlobal;

frmRisultatoEsame::frmRisultatoEsame(const cRisultato& r, QWidget* genitore)
    : QDialog(genitore), m_idTest(r.idTest) {
    setObjectName(QStringLiteral("frmRisultatoEsame"));
    setWindowTitle(QStringLiteral("Risultato dell'esame"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    auto* layout = new QVBoxLayout(this);
    lbEsito = Etichetta(this, "lbEsito",
                        r.superato ? QStringLiteral("Esame superato") : QStringLiteral("Esame non superato"));
    Evidenzia(lbEsito, 1.8);
    layout->addWidget(lbEsito);
    lbPunteggio = Etichetta(this, "lbPunteggio",
                            QStringLiteral("Punteggio: %1 su %2 (soglia di superamento: %3)")
                                .arg(TestoPunti(r.punteggio), TestoPunti(r.massimo), TestoPunti(r.soglia)));
    Evidenzia(lbPunteggio, 1.2);
    layout->addWidget(lbPunteggio);
    lbConteggi = Etichetta(this, "lbConteggi",
                           QStringLiteral("%1 quesiti - esatte: %2, errate: %3, senza risposta: %4")
                               .arg(r.quesiti)
                               .arg(r.esatte)
                               .arg(r.errate)
                               .arg(r.nonDate));
    layout->addWidget(lbConteggi);
    lbTempo =
        Etichetta(this, "lbTempo",
                  QStringLiteral("Tempo impiegato: %1 su %2")
                          .arg(TestoTempo(r.millisecondiUsati), TestoTempo(qint64(r.minutiLimite) * 60000)) +
                      (r.scaduto ? QStringLiteral(" - consegnato allo scadere del tempo") : QString()));
    layout->addWidget(lbTempo);

    auto* lbTabella = Etichetta(this, "lbTabella", QStringLiteral("&Per argomento:"));
    lbTabella->setTextFormat(Qt::AutoText);
    layout->addWidget(lbTabella);
    lvArgomenti = new QTreeWidget(this);
    lvArgomenti->setObjectName(QStringLiteral("lvArgomenti"));
    lvArgomenti->setAccessibleName(QStringLiteral("Risultato per argomento"));
    lvArgomenti->setRootIsDecorated(false);
    lvArgomenti->setAllColumnsShowFocus(true);
    lvArgomenti->setHeaderLabels({QStringLiteral("Argomento"), QStringLiteral("Quesiti"),
                                  QStringLiteral("Esatte"), QStringLiteral("Errate"),
                                  QStringLiteral("Senza risposta"), QStringLiteral("Punteggio")});
    lbTabella->setBuddy(lvArgomenti);
    // Adds one row to the table and right-aligns the five numeric columns. It returns the item so
    // the caller can make the total row bold.
    const auto riga = [this](const QString& nome, qint32 n, qint32 esatte, qint32 errate, qint32 nonDate,
                             double punti) {
        auto* i = new QTreeWidgetItem(
            lvArgomenti, QStringList{nome, QString::number(n), QString::number(esatte),
                                     QString::number(errate), QString::number(nonDate), TestoPunti(punti)});
        for (int c = 1; c <= 5; ++c)
            i->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        return i;
    };
    for (const auto& a : r.perArgomento)
        riga(a.descrizione, a.quesiti, a.esatte, a.errate, a.nonDate, a.punteggio);
    // The total row is built from the overall figures in r, not summed from the topic rows, and it
    // is always the last row.
    QTreeWidgetItem* totale =
        riga(QStringLiteral("Totale"), r.quesiti, r.esatte, r.errate, r.nonDate, r.punteggio);
    for (int c = 0; c <= 5; ++c) {
        QFont ft = totale->font(c);
        ft.setBold(true);
        totale->setFont(c, ft);
    }
    // Runs after every row, the total included, so each column fits its widest text.
    for (int c = 0; c < lvArgomenti->columnCount(); ++c)
        lvArgomenti->resizeColumnToContents(c);
    // A row is current from the start, so the focus shows as a highlighted row.
    lvArgomenti->setCurrentItem(lvArgomenti->topLevelItem(0));
    layout->addWidget(lvArgomenti, 1);

    if (m_idTest == 0) {
        auto* nota = Etichetta(
            this, "lbNota",
            QStringLiteral("L'esame non è stato registrato nello storico dei test: la revisione e la "
                           "ripetizione degli errori non sono disponibili."));
        nota->setWordWrap(true);
        layout->addWidget(nota);
    }
    auto* pulsanti = new QHBoxLayout;
    cmdRivedi = Pulsante(this, "cmdRivedi", QStringLiteral("&Rivedi"),
                         QStringLiteral("Ogni quesito con la risposta data e quella corretta (Alt+R)"));
    cmdRipeti =
        Pulsante(this, "cmdRipeti", QStringLiteral("Ripeti gli &errori (%1)").arg(r.errate + r.nonDate),
                 QStringLiteral("Un test con le risposte errate e i quesiti senza risposta (Alt+E)"));
    cmdChiudi = Pulsante(this, "cmdChiudi", QStringLiteral("Chiudi"), QStringLiteral("Esc"));
    pulsanti->addStretch();
    for (QPushButton* b : {cmdRivedi, cmdRipeti, cmdChiudi})
        pulsanti->addWidget(b);
    layout->addLayout(pulsanti);
    cmdRivedi->setEnabled(m_idTest > 0);
    // Disabled when there is nothing to retry as well as when the exam was not recorded.
    cmdRipeti->setEnabled(m_idTest > 0 && r.errate + r.nonDate > 0);
    (m_idTest > 0 ? cmdRivedi : cmdChiudi)->setDefault(true);

    // When the review hands back a test to retry, the dialog closes with it; otherwise m_ripeti is
    // cleared and the dialog stays open.
    connect(cmdRivedi, &QPushButton::clicked, this, [this] {
        m_ripeti = ModRevisione::Rivedi(this, m_idTest);
        if (m_ripeti) accept();
    });
    connect(cmdRipeti, &QPushButton::clicked, this, [this] {
        // The retry uses this exam's own test id.
        m_ripeti = m_idTest;
        accept();
    });
    // m_ripeti is set only right before accept, so closing here leaves Ripeti() empty.
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    FuocoEvidente(*this);
    Dimensiona(*this, 760, 560);
}
