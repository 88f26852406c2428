#include "frmprogressi.h"
#include "progress/grafici.h"
#include "progress/schedamemoria.h"
#include "progress/vistacalendario.h"
#include "progress/schedaesame.h"

#include "common/orologio.h"
#include "common/controlli.h"
#include "common/salvataggio.h"
#include "exam/esame.h"
#include "state/dataesame.h"
#include "history/cstoria.h"
#include "history/esportastoria.h"
#include "state/modglobal.h"
#include "stats/esportastatistiche.h"
#include "stats/salvaesportazione.h"

#include <QAbstractScrollArea>
#include <QAbstractTableModel>
#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTimeAxis>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHorizontalBarSeries>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <cmath>
#include <functional>

using namespace ModGlobal;
using namespace ModGrafici;

frmProgressi::frmProgressi(QWidget* genitore) : frmProgressi(cProgressi::Calcola(), genitore) {
}

frmProgressi::frmProgressi(cProgressi progressi, QWidget* genitore)
    : QDialog(genitore), m_progressi(std::move(progressi)) {
    setObjectName(QStringLiteral("frmProgressi"));
    setWindowTitle(QStringLiteral("Progressi - ") + gDescrizioneConcorso);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMaximizeButtonHint);
    setSizeGripEnabled(true);
    Costruisci();
    ModControlli::FuocoEvidente(*this);
    QSize dimensione(1000, 700);
    if (const QScreen* s = QGuiApplication::primaryScreen()) {
        const QRect libero = s->availableGeometry();
        dimensione = dimensione.expandedTo(libero.size() * 0.8).boundedTo(libero.size() * 0.96);
        resize(dimensione);
        move(libero.center() - rect().center());
    } else {
        resize(dimensione);
    }
}

void frmProgressi::Costruisci() {
    auto* layout = new QVBoxLayout(this);
    if (!m_progressi.errore.isEmpty()) {
        auto* e = new QLabel(
            QStringLiteral("Lo storico dei test non può essere letto (%1): sono mostrati solo i dati "
                           "delle statistiche.")
                .arg(m_progressi.errore));
        e->setObjectName(QStringLiteral("lbErrore"));
        e->setWordWrap(true);
        layout->addWidget(e);
    }
    if (m_progressi.Vuoto()) {
        layout->addWidget(
            messaggio(QStringLiteral("Non c'è ancora niente da mostrare: nessun test concluso e nessun "
                                     "quesito visto finora.\n\nSvolgi un test: qui vedrai il punteggio "
                                     "nel tempo, gli argomenti da rafforzare e i tempi di risposta."),
                      "lbVuoto"),
            1);
    } else {
        tabProgressi = new QTabWidget;
        tabProgressi->setObjectName(QStringLiteral("tabProgressi"));
        tabProgressi->setAccessibleName(QStringLiteral("Progressi"));
        tabProgressi->addTab(SchedaPunteggio(), QStringLiteral("&Punteggio"));
        tabProgressi->addTab(SchedaArgomenti(), QStringLiteral("&Argomenti"));
        tabProgressi->addTab(SchedaTempi(), QStringLiteral("&Tempi"));
        tabProgressi->addTab(SchedaRipasso(), QStringLiteral("&Ripasso"));
        // The exam's figures load the bank and fold the history once more: only when the tab is first shown.
        auto* esame = new QWidget;
        auto* layoutEsame = new QVBoxLayout(esame);
        layoutEsame->setContentsMargins(0, 0, 0, 0);
        const int schedaEsame = tabProgressi->addTab(esame, QStringLiteral("E&same"));
        connect(tabProgressi, &QTabWidget::currentChanged, esame, [=](int scheda) {
            if (scheda == schedaEsame && layoutEsame->isEmpty()) layoutEsame->addWidget(ModSchedaEsame::Crea());
        });
        QWidget* calendario = ModVistaCalendario::Scheda(cOrologio::Oggi());
        ModVistaCalendario::ImpostaEsame(calendario, ModDataEsame::Leggi(ModEsame::CodiceConcorso()));
        tabProgressi->addTab(calendario, QStringLiteral("Ca&lendario"));
        tabProgressi->addTab(ModSchedaMemoria::Scheda(), QStringLiteral("&Memoria"));
        layout->addWidget(tabProgressi, 1);
    }

    auto* pulsanti = new QHBoxLayout;
    cmdEsporta = new QPushButton(QStringLiteral("Esporta &CSV..."));
    cmdEsporta->setObjectName(QStringLiteral("cmdEsporta"));
    cmdEsporta->setToolTip(
        QStringLiteral("Salva i dati in un file per il foglio di calcolo (separatore \";\", UTF-8)"));
    auto* menu = new QMenu(cmdEsporta);
    menu->setObjectName(QStringLiteral("mnuEsporta"));
    menu->addAction(QStringLiteral("&Statistiche della banca..."), this,
                    [this] { Esporta(Esportazione::Statistiche); });
    const bool storia = QFileInfo::exists(cStoria::PercorsoPer(gNomeFile));
    menu->addAction(QStringLiteral("&Test svolti..."), this, [this] { Esporta(Esportazione::Test); })
        ->setEnabled(storia);
    menu->addAction(QStringLiteral("&Risposte date..."), this, [this] { Esporta(Esportazione::Risposte); })
        ->setEnabled(storia);
    cmdEsporta->setMenu(menu);
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"));
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    cmdChiudi->setToolTip(QStringLiteral("Esc"));
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
    for (QPushButton* b : {cmdEsporta, cmdChiudi}) {
        b->setAutoDefault(false); // Enter on a table row chooses the topic, not a button
        b->setAccessibleName(b->text().remove(u'&'));
    }
    pulsanti->addWidget(cmdEsporta);
    pulsanti->addStretch(1);
    pulsanti->addWidget(cmdChiudi);
    layout->addLayout(pulsanti);
}

void frmProgressi::Scegli(qint32 argomento) {
    m_scelto = argomento;
    accept();
}

void frmProgressi::Esporta(Esportazione cosa) {
    const QString base = QFileInfo(gNomeFile).completeBaseName();
    const QString nomi[] = {QStringLiteral("-statistiche.csv"), QStringLiteral("-test.csv"),
                            QStringLiteral("-risposte.csv")};
    const QString titoli[] = {QStringLiteral("Esporta le statistiche"),
                              QStringLiteral("Esporta i test svolti"),
                              QStringLiteral("Esporta le risposte date")};
    const int i = int(cosa);
    ModEsportazione::Salva(this, titoli[i], QStringLiteral("File CSV"), QStringLiteral("csv"), base + nomi[i],
                           [cosa](const QString& percorso, QString& errore) {
                               QByteArray csv;
                               const bool pronto =
                                   cosa == Esportazione::Statistiche
                                       ? ModEsportaStatistiche::CsvBanca(csv, errore)
                                       : ModEsportaStoria::Csv(cosa == Esportazione::Risposte, csv, errore);
                               return pronto && SalvaFile(percorso, csv, errore);
                           });
}
