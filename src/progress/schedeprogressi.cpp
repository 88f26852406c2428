#include "frmprogressi.h"
#include "progress/grafici.h"

#include "common/salvataggio.h"
#include "exam/esame.h"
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

QWidget* frmProgressi::SchedaPunteggio() {
    if (m_progressi.NessunPunto())
        return messaggio(
            QStringLiteral("Nessun test concluso finora: il punteggio nel tempo comparirà dopo il primo "
                           "test portato a termine."),
            "lbPunteggioVuoto");
    const auto& p = m_progressi.punti;
    // An exam's score as a share of its maximum: on the same scale as a training test's right answers.
    QHash<qint32, ModEsame::cMetro> metri; // by the exam's number of questions
    for (const auto& t : p)
        if (t.esame && !metri.contains(t.quesiti))
            metri.insert(t.quesiti, ModEsame::Metro(ModEsame::CodiceConcorso(), t.quesiti));
    const auto quota = [metri](const cProgressi::cPunto& t) -> std::optional<double> {
        const ModEsame::cMetro m = metri.value(t.quesiti);
        if (!t.punteggio || m.massimo <= 0) return std::nullopt;
        return 100.0 * *t.punteggio / m.massimo;
    };
    auto* grafico = new QChart;
    grafico->setTitle(QStringLiteral("Risposte esatte per test; esami: punteggio in % del massimo"));
    const qreal dimensione = p.size() > 300 ? 4 : 7; // many tests: small points that do not hide each other
    auto* allenamento = punti(QStringLiteral("Allenamento"), QColor(40, 90, 170), dimensione);
    auto* media = new QLineSeries;
    media->setName(QStringLiteral("Media mobile (%1 test)").arg(cProgressi::FinestraMedia(p.size())));
    media->setPen(QPen(QColor(230, 140, 0), 2.5));
    auto* esamiPercento = punti(QStringLiteral("Esami (% esatte)"), QColor(120, 60, 160), dimensione + 3);
    auto* superati = punti(QStringLiteral("Esami superati"), QColor(0, 150, 60), dimensione + 3);
    auto* nonSuperati = punti(QStringLiteral("Esami non superati"), QColor(200, 30, 30), dimensione + 5);
    QList<QPointF> va, vm, vp, vs, vn;
    double minimo = 0;
    const cProgressi::cPunto* ultimoEsame = nullptr;
    for (const auto& t : p) {
        const double x = double(t.inizio);
        vm << QPointF(x, t.media);
        const std::optional<double> q = t.esame ? quota(t) : std::nullopt;
        if (!t.esame) {
            va << QPointF(x, t.percentuale);
        } else if (!q) {
            vp << QPointF(x, t.percentuale);
        } else {
            (t.superato.value_or(false) ? vs : vn) << QPointF(x, *q);
            minimo = qMin(minimo, *q); // wrong answers can cost points
            ultimoEsame = &t;
        }
    }
    allenamento->replace(va);
    media->replace(vm);
    esamiPercento->replace(vp);
    superati->replace(vs);
    nonSuperati->replace(vn);
    auto* asseX = asseTempo(p.first().inizio, p.last().inizio);
    auto* asseY = asseValori(QStringLiteral("%"), minimo < 0 ? std::floor(minimo / 10) * 10 : 0.0, 100);
    grafico->addAxis(asseX, Qt::AlignBottom);
    grafico->addAxis(asseY, Qt::AlignLeft);
    aggiungi(grafico, allenamento, asseX, asseY);
    aggiungi(grafico, esamiPercento, asseX, asseY);
    if (ultimoEsame) { // the pass mark of the exam as it is made now
        const ModEsame::cMetro m = metri.value(ultimoEsame->quesiti);
        const double soglia = 100.0 * m.soglia / m.massimo;
        auto* linea = new QLineSeries;
        linea->setName(QStringLiteral("Soglia d'esame (%1 %)").arg(Italiano.toString(soglia, 'f', 0)));
        QPen tratteggio(QColor(70, 70, 70), 1.5, Qt::DashLine);
        linea->setPen(tratteggio);
        linea->replace({QPointF(double(asseX->min().toMSecsSinceEpoch()), soglia),
                        QPointF(double(asseX->max().toMSecsSinceEpoch()), soglia)});
        aggiungi(grafico, linea, asseX, asseY);
    }
    aggiungi(grafico, superati, asseX, asseY);
    aggiungi(grafico, nonSuperati, asseX, asseY);
    aggiungi(grafico, media, asseX, asseY); // last: the trend over the points

    const qsizetype n = p.size();
    auto* t = tabella(
        "lvPunteggio", QStringLiteral("Punteggio dei test, dal più recente"),
        {QStringLiteral("Data"), QStringLiteral("Modo"), QStringLiteral("Esatte"), QStringLiteral("% esatte"),
         QStringLiteral("Media mobile"), QStringLiteral("Punteggio d'esame"), QStringLiteral("Esito")},
        int(n),
        [this, n, quota, metri](int r, int c) {
            const cProgressi::cPunto& v = m_progressi.punti[n - 1 - r];
            switch (c) {
            case 0:
                return quando(v.inizio);
            case 1:
                return v.esame ? QStringLiteral("esame") : QStringLiteral("allenamento");
            case 2:
                return QStringLiteral("%1 su %2").arg(v.esatte).arg(v.quesiti);
            case 3:
                return Italiano.toString(v.percentuale, 'f', 1);
            case 4:
                return Italiano.toString(v.media, 'f', 1);
            case 5: {
                if (!v.punteggio) return QString();
                const std::optional<double> q = quota(v);
                return QStringLiteral("%1 su %2 (%3 %)")
                    .arg(Italiano.toString(*v.punteggio, 'f', 2),
                         Italiano.toString(metri.value(v.quesiti).massimo, 'f', 0),
                         Italiano.toString(q.value_or(0), 'f', 1));
            }
            default:
                return v.superato
                           ? (*v.superato ? QStringLiteral("superato") : QStringLiteral("non superato"))
                           : QString();
            }
        },
        {0, 1, 6});
    return affianca(
        vista(grafico, "grPunteggio",
              QStringLiteral("Grafico: risposte esatte per test nel tempo, con la media mobile; gli esami in "
                             "percentuale del punteggio massimo, con la soglia; i numeri sono nella tabella "
                             "accanto")),
        t, 50);
}

QWidget* frmProgressi::SchedaArgomenti() {
    if (m_progressi.NessunArgomento())
        return messaggio(QStringLiteral("Nessun quesito visto finora: copertura e padronanza degli argomenti "
                                        "compariranno dopo il primo test."),
                         "lbArgomentiVuoto");
    const auto& a = m_progressi.argomenti;
    auto* grafico = new QChart;
    grafico->setTitle(QStringLiteral("Argomenti, dal più debole"));
    auto* serie = new QHorizontalBarSeries;
    auto* copertura = new QBarSet(QStringLiteral("Copertura"));
    auto* padronanza = new QBarSet(QStringLiteral("Padronanza"));
    auto* segnate = new QBarSet(QStringLiteral("Segnate errate"));
    QStringList categorie;
    // The category axis runs upwards: the weakest, first in the list, goes last to sit on top.
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        categorie << breve(a[i].descrizione);
        *copertura << a[i].copertura * 100;
        *padronanza << a[i].padronanza * 100;
        *segnate << a[i].segnate * 100;
    }
    copertura->setColor(QColor(120, 160, 220));
    padronanza->setColor(QColor(0, 150, 60));
    segnate->setColor(QColor(200, 30, 30));
    barre(grafico, serie, {copertura, padronanza, segnate}, categorie,
          asseValori(QStringLiteral("% dei quesiti validi"), 0, 100));
    const qsizetype n = a.size();
    connect(serie, &QHorizontalBarSeries::clicked, this, [this, n](int indice, QBarSet*) {
        if (indice >= 0 && indice < n) Scegli(m_progressi.argomenti[n - 1 - indice].codice);
    });

    lvArgomenti = tabella(
        "lvArgomenti", QStringLiteral("Argomenti, dal più debole; Invio avvia un test sull'argomento"),
        {QStringLiteral("Argomento"), QStringLiteral("Quesiti validi"), QStringLiteral("Visti"),
         QStringLiteral("Copertura"), QStringLiteral("Padronanza"), QStringLiteral("Segnate errate")},
        int(n), [this](int r, int c) {
            const cProgressi::cArgomento& v = m_progressi.argomenti[r];
            switch (c) {
            case 0:
                return v.descrizione;
            case 1:
                return QString::number(v.validi);
            case 2:
                return QString::number(v.visti);
            case 3:
                return percento(v.copertura);
            case 4:
                return percento(v.padronanza);
            default:
                return percento(v.segnate);
            }
        });
    connect(lvArgomenti, &QTableView::activated, this,
            [this](const QModelIndex& i) { Scegli(m_progressi.argomenti[i.row()].codice); });
    cmdEsercita = new QPushButton(QStringLiteral("&Esercitati sull'argomento selezionato"));
    cmdEsercita->setObjectName(QStringLiteral("cmdEsercita"));
    cmdEsercita->setAccessibleName(QStringLiteral("Esercitati sull'argomento selezionato"));
    cmdEsercita->setToolTip(
        QStringLiteral("Un test sull'argomento, prima le risposte errate (anche: Invio sulla riga o "
                       "clic sulla barra)"));
    cmdEsercita->setAutoDefault(false);
    cmdEsercita->setEnabled(false);
    connect(lvArgomenti->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& i) { cmdEsercita->setEnabled(i.isValid()); });
    connect(cmdEsercita, &QPushButton::clicked, this, [this] {
        const QModelIndex i = lvArgomenti->currentIndex();
        if (i.isValid()) Scegli(m_progressi.argomenti[i.row()].codice);
    });
    auto* note =
        new QLabel(QStringLiteral("Copertura: quesiti visti almeno una volta. Padronanza: quesiti con "
                                  "l'ultima risposta esatta. Segnate errate: quesiti con il contrassegno "
                                  "\"ERRATO\". Un clic su una barra, o Invio su una riga, avvia un test "
                                  "sull'argomento con prima le risposte errate."));
    note->setWordWrap(true);
    return affianca(
        vista(grafico, "grArgomenti",
              QStringLiteral("Grafico: copertura, padronanza e risposte segnate errate per argomento; i "
                             "numeri sono nella tabella accanto")),
        colonna({lvArgomenti, note, cmdEsercita}), 42, 66); // a line per topic needs the height
}

QWidget* frmProgressi::SchedaTempi() {
    if (m_progressi.NessunTempo())
        return messaggio(
            QStringLiteral("Nessuna risposta cronometrata finora: i tempi per quesito compariranno dopo "
                           "il primo test."),
            "lbTempiVuoto");
    QList<const cProgressi::cArgomento*> conTempo;
    for (const auto& a : m_progressi.argomenti)
        if (a.medianaSecondi) conTempo << &a;
    std::sort(conTempo.begin(), conTempo.end(),
              [](const cProgressi::cArgomento* x, const cProgressi::cArgomento* y) {
                  return x->codice < y->codice;
              });

    auto* perArgomento = new QChart;
    perArgomento->setTitle(QStringLiteral("Secondi per quesito, mediana per argomento"));
    auto* serie = new QHorizontalBarSeries;
    auto* secondi = new QBarSet(QStringLiteral("Secondi (mediana)"));
    secondi->setColor(QColor(40, 90, 170));
    QStringList categorie;
    double massimo = 1;
    for (qsizetype i = conTempo.size() - 1; i >= 0; --i) {
        categorie << breve(conTempo[i]->descrizione);
        *secondi << *conTempo[i]->medianaSecondi;
        massimo = qMax(massimo, *conTempo[i]->medianaSecondi);
    }
    barre(perArgomento, serie, {secondi}, categorie,
          asseValori(QStringLiteral("secondi"), 0, std::ceil(massimo * 1.1)));

    const auto& tempi = m_progressi.tempi;
    auto* nelTempo = new QChart;
    nelTempo->setTitle(QStringLiteral("Secondi per quesito, mediana di ogni test"));
    auto* linea =
        punti(QStringLiteral("Secondi (mediana del test)"), QColor(40, 90, 170), tempi.size() > 300 ? 3 : 7);
    QList<QPointF> v;
    double massimoTempo = 1;
    for (const auto& t : tempi) {
        v << QPointF(double(t.inizio), t.medianaSecondi);
        massimoTempo = qMax(massimoTempo, t.medianaSecondi);
    }
    linea->replace(v);
    nelTempo->legend()->hide();
    auto* asseT = asseTempo(tempi.first().inizio, tempi.last().inizio);
    auto* asseS = asseValori(QStringLiteral("secondi"), 0, std::ceil(massimoTempo * 1.1));
    nelTempo->addAxis(asseT, Qt::AlignBottom);
    nelTempo->addAxis(asseS, Qt::AlignLeft);
    aggiungi(nelTempo, linea, asseT, asseS);

    auto* t1 = tabella("lvTempiArgomenti", QStringLiteral("Secondi per quesito, mediana per argomento"),
                       {QStringLiteral("Argomento"), QStringLiteral("Risposte cronometrate"),
                        QStringLiteral("Secondi (mediana)")},
                       int(conTempo.size()), [conTempo](int r, int c) {
                           const cProgressi::cArgomento* v = conTempo[r];
                           return c == 0   ? v->descrizione
                                  : c == 1 ? QString::number(v->cronometrate)
                                           : Italiano.toString(*v->medianaSecondi, 'f', 1);
                       });
    const qsizetype n = tempi.size();
    auto* t2 = tabella(
        "lvTempiTest", QStringLiteral("Secondi per quesito, mediana di ogni test, dal più recente"),
        {QStringLiteral("Data"), QStringLiteral("Secondi (mediana)")}, int(n), [this, n](int r, int c) {
            const cProgressi::cTempoTest& x = m_progressi.tempi[n - 1 - r];
            return c == 0 ? quando(x.inizio) : Italiano.toString(x.medianaSecondi, 'f', 1);
        });
    return affianca(
        colonna({vista(perArgomento, "grTempiArgomenti",
                       QStringLiteral("Grafico: secondi per quesito per argomento; i numeri sono nella "
                                      "tabella accanto")),
                 vista(nelTempo, "grTempiTest",
                       QStringLiteral("Grafico: secondi per quesito di ogni test nel tempo; i numeri sono "
                                      "nella tabella accanto"))}),
        colonna({t1, t2}));
}

QWidget* frmProgressi::SchedaRipasso() {
    if (m_progressi.NessunRipasso())
        return messaggio(
            QStringLiteral("Nessun ripasso in programma finora: le previsioni compariranno dopo i primi "
                           "test."),
            "lbRipassoVuoto");
    auto* previsione = new QChart;
    previsione->setTitle(QStringLiteral("Ripassi in scadenza nei prossimi 30 giorni"));
    auto* serie = new QBarSeries;
    auto* quanti = new QBarSet(QStringLiteral("Quesiti da ripassare"));
    quanti->setColor(QColor(40, 90, 170));
    QStringList giorni;
    double massimo = 1;
    for (auto i = m_progressi.previsione.cbegin(); i != m_progressi.previsione.cend(); ++i) {
        giorni << QString::number(
            i.key().day()); // thirty bars: the day of the month fits, the table has the dates
        *quanti << i.value();
        massimo = qMax(massimo, double(i.value()));
    }
    // Thirty days side by side leave no room for dates under the bars: the days from today, the dates in
    // the table.
    serie->append(quanti);
    previsione->addSeries(serie);
    previsione->legend()->hide();
    auto* asseG = new QValueAxis;
    asseG->setTitleText(QStringLiteral("giorni da oggi"));
    asseG->setRange(-0.5, double(m_progressi.previsione.size()) - 0.5);
    asseG->setTickType(QValueAxis::TicksDynamic);
    asseG->setTickAnchor(0);
    asseG->setTickInterval(5);
    asseG->setLabelFormat(QStringLiteral("%.0f"));
    auto* asseN = asseValori(QStringLiteral("quesiti"), 0, std::ceil(massimo * 1.1));
    previsione->addAxis(asseG, Qt::AlignBottom);
    previsione->addAxis(asseN, Qt::AlignLeft);
    serie->attachAxis(asseG);
    serie->attachAxis(asseN);

    QHash<qint32, QString> nomi;
    for (const auto& a : m_progressi.argomenti)
        nomi.insert(a.codice, a.descrizione);
    const auto nome = [nomi](qint32 codice) {
        return nomi.value(codice, QStringLiteral("Argomento %1").arg(codice));
    };
    auto* recupero = new QChart;
    recupero->setTitle(QStringLiteral("Recupero previsto oggi, per argomento"));
    auto* quota = new QBarSet(QStringLiteral("Recupero previsto"));
    quota->setColor(QColor(0, 150, 60));
    QStringList categorie;
    const QList<qint32> codici = m_progressi.recupero.keys();
    for (qsizetype i = codici.size() - 1; i >= 0; --i) {
        categorie << breve(nome(codici[i]));
        *quota << m_progressi.recupero.value(codici[i]) * 100;
    }
    barre(recupero, new QHorizontalBarSeries, {quota}, categorie, asseValori(QStringLiteral("%"), 0, 100));

    const QList<QDate> date = m_progressi.previsione.keys();
    auto* t1 = tabella("lvPrevisione", QStringLiteral("Ripassi in scadenza per giorno"),
                       {QStringLiteral("Giorno"), QStringLiteral("Quesiti da ripassare")}, int(date.size()),
                       [this, date](int r, int c) {
                           return c == 0 ? Italiano.toString(date[r], QStringLiteral("ddd dd/MM/yyyy"))
                                         : QString::number(m_progressi.previsione.value(date[r]));
                       });
    auto* t2 = tabella("lvRecupero", QStringLiteral("Recupero previsto oggi per argomento"),
                       {QStringLiteral("Argomento"), QStringLiteral("Recupero previsto")}, int(codici.size()),
                       [this, codici, nome](int r, int c) {
                           return c == 0 ? nome(codici[r]) : percento(m_progressi.recupero.value(codici[r]));
                       });
    QWidget* grafici = m_progressi.recupero.isEmpty()
                           ? colonna({vista(previsione, "grPrevisione",
                                            QStringLiteral("Grafico: ripassi in scadenza per giorno"))})
                           : colonna({vista(previsione, "grPrevisione",
                                            QStringLiteral("Grafico: ripassi in scadenza per giorno")),
                                      vista(recupero, "grRecupero",
                                            QStringLiteral("Grafico: recupero previsto per argomento"))});
    if (m_progressi.recupero.isEmpty()) delete recupero;
    return affianca(grafici, colonna({t1, t2}));
}
