#include "progress/schedaesame.h"

#include "common/orologio.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

using ModPrevisione::TestoProbabilita;

namespace ModSchedaEsame {

namespace {

QString Punti(double v) {
    return ModPrevisione::TestoPunti(v);
}

QLabel* testo(const QString& t, const char* nome) {
    auto* l = new QLabel(t);
    l->setObjectName(QLatin1String(nome));
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return l;
}

QTableWidget* tabella(const char* nome, const QString& accessibile, const QStringList& intestazioni,
                      const QList<QStringList>& righe) {
    auto* t = new QTableWidget(int(righe.size()), int(intestazioni.size()));
    t->setObjectName(QLatin1String(nome));
    t->setAccessibleName(accessibile);
    t->setHorizontalHeaderLabels(intestazioni);
    t->verticalHeader()->hide();
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int r = 0; r < righe.size(); ++r)
        for (int c = 0; c < righe[r].size(); ++c) {
            auto* voce = new QTableWidgetItem(righe[r][c]);
            if (c > 0) voce->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            t->setItem(r, c, voce);
        }
    t->resizeColumnsToContents();
    t->horizontalHeader()->setStretchLastSection(true);
    t->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    return t;
}

QString data(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QStringList rigaPrevisione(const QString& quando, const ModPrevisione::cPrevisione& p) {
    return {quando, Punti(p.atteso) + QStringLiteral(" su ") + Punti(p.massimo),
            QStringLiteral("±") + Punti(p.deviazione), TestoProbabilita(p.superamento)};
}

} // namespace

QWidget* Crea(const ModEsame::cQuadro& q, const QList<ModEsame::cSettimana>& andamento,
              const QList<ModEsame::cConfronto>& confronti) {
    auto* contenuto = new QWidget;
    auto* l = new QVBoxLayout(contenuto);
    if (!q.ConEsame()) {
        l->addWidget(
            testo(QStringLiteral("Nessuna data d'esame in arrivo. Scegli il giorno dell'esame con \"Data "
                                 "dell'esame...\" nella finestra iniziale: qui vedrai il punteggio da "
                                 "attendersi quel giorno e quanto è probabile superarlo."),
                  "lbEsameSenzaData"));
    } else {
        const ModPrevisione::cPrevisione& e = q.esamePrevisto;
        l->addWidget(
            testo(QStringLiteral("Esame del %1, tra %2 giorni: %3 quesiti, si supera con %4 punti su %5.")
                          .arg(data(q.esame))
                          .arg(q.piano.giorni)
                          .arg(e.quesiti)
                          .arg(Punti(e.soglia), Punti(e.massimo)) +
                      QStringLiteral(
                          " Il punteggio atteso è la media di tanti esami estratti come quello vero, con "
                          "quello che ricordi di ogni quesito; lo scarto dice di quanto un singolo esame se "
                          "ne allontana di solito (due volte su tre ne resta entro)."),
                  "lbEsame"));
        l->addWidget(tabella("twEsamePrevisione", QStringLiteral("Punteggio atteso"),
                             {QStringLiteral("Quando"), QStringLiteral("Punteggio atteso"),
                              QStringLiteral("Scarto"), QStringLiteral("Probabilità di superarlo")},
                             {rigaPrevisione(QStringLiteral("Se l'esame fosse oggi"), q.oggiPrevisto),
                              rigaPrevisione(QStringLiteral("All'esame, senza altro studio"), e)}));
        l->addWidget(testo(ModPrevisione::TestoRegola(q.regole, q.risposte), "lbEsameRegola"));

        // Where the points go: the topics that lose most first.
        QList<ModPrevisione::cPrevisione::cArgomento> argomenti = e.perArgomento;
        std::stable_sort(argomenti.begin(), argomenti.end(),
                         [](const auto& a, const auto& b) { return a.Persi() > b.Persi(); });
        QList<QStringList> righe;
        for (const auto& a : argomenti)
            righe << QStringList{q.argomenti.value(a.codice - 1), QString::number(a.quesiti), Punti(a.atteso),
                                 Punti(a.Persi())};
        l->addWidget(testo(QStringLiteral("Dove si perdono i punti all'esame:"), "lbEsameArgomenti"));
        l->addWidget(tabella("twEsameArgomenti", QStringLiteral("Dove si perdono i punti"),
                             {QStringLiteral("Argomento"), QStringLiteral("Quesiti"),
                              QStringLiteral("Punti attesi"), QStringLiteral("Punti persi")},
                             righe));
    }

    if (!andamento.isEmpty() && q.ConEsame()) {
        QList<QStringList> righe;
        for (const auto& s : andamento)
            righe << QStringList{data(s.giorno), Punti(s.previsione.atteso),
                                 TestoProbabilita(s.previsione.superamento)};
        l->addWidget(
            testo(QStringLiteral("Come è cambiata la previsione per l'esame, settimana per settimana:"),
                  "lbEsameAndamento"));
        l->addWidget(tabella("twEsameAndamento", QStringLiteral("Andamento della previsione"),
                             {QStringLiteral("Al giorno"), QStringLiteral("Punteggio atteso"),
                              QStringLiteral("Probabilità di superarlo")},
                             righe));
    }

    if (!confronti.isEmpty()) {
        QList<QStringList> righe;
        for (const auto& c : confronti)
            righe << QStringList{c.inizio.toString(QStringLiteral("dd/MM/yyyy HH:mm")),
                                 Punti(c.previsto.atteso) + QStringLiteral(" ±") +
                                     Punti(c.previsto.deviazione),
                                 Punti(c.ottenuto), c.superato ? QStringLiteral("sì") : QStringLiteral("no")};
        l->addWidget(
            testo(QStringLiteral("Le simulazioni d'esame: il punteggio previsto subito prima e quello "
                                 "ottenuto."),
                  "lbEsameConfronto"));
        l->addWidget(tabella("twEsameConfronto", QStringLiteral("Previsto e ottenuto"),
                             {QStringLiteral("Simulazione"), QStringLiteral("Previsto"),
                              QStringLiteral("Ottenuto"), QStringLiteral("Superata")},
                             righe));
    }
    l->addStretch(1);

    auto* scorrimento = new QScrollArea;
    scorrimento->setObjectName(QStringLiteral("schedaEsame"));
    scorrimento->setWidgetResizable(true);
    scorrimento->setWidget(contenuto);
    return scorrimento;
}

QWidget* Crea() {
    const QDate oggi = cOrologio::Oggi();
    const ModEsame::cQuadro q = ModEsame::Quadro(oggi);
    return Crea(q,
                q.ConEsame() ? ModEsame::Andamento(oggi, q.esame, Settimane) : QList<ModEsame::cSettimana>{},
                ModEsame::Confronti());
}

} // namespace ModSchedaEsame
