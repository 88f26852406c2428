// The two installed banks, checked mechanically as a reviewer would before reading them.
#include "aiuti.h"

#include "bank/aggiornamento.h"
#include "bank/cdocumento.h"
#include "bank/spiegazione.h"
#include "common/cartella.h"
#include "state/crecordbase.h"

#include <QDir>
#include <QImageReader>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <functional>

using namespace Aiuti;

namespace {
struct Attese {
    QString nome;
    int quesiti;
    int risposte;
    int argomenti;
};

struct cFigure {
    int validi = 0, chiaveLunga = 0, spiegate = 0, difficili = 0;
    double rango[5] = {}; // questions each rank of answer length answers right (0 the longest)
    double parole = 0;    // questions "the answer that repeats most words of the question" answers right
    QList<qint32> chiavi; // key letters in bank order
    int numerici = 0;     // questions whose answers all start with a quantity
    double mediano = 0;   // of those, answered right by "the answer of the median value"
    double posto[5] = {}; // of those, the key at each rank among the values (0 the lowest)
};

// The correct answer is strictly longer, as shown, than every other answer.
bool ChiavePiuLunga(const cQuesito& q, int risposte) {
    const qsizetype chiave = q.VisualRisposta(q.RispostaCorretta).size();
    for (int r = 1; r <= risposte; ++r)
        if (r != q.RispostaCorretta && q.VisualRisposta(r).size() >= chiave) return false;
    return true;
}

// Each rank of answer length takes its share of the question: a rule choosing among k answers of the
// key's length answers right once in k.
void AggiungiRanghi(const cQuesito& q, int risposte, double* rango) {
    QList<qsizetype> lunghezze;
    for (int r = 1; r <= risposte; ++r)
        lunghezze << q.VisualRisposta(r).size();
    const qsizetype chiave = lunghezze[q.RispostaCorretta - 1];
    const double quota = 1.0 / lunghezze.count(chiave);
    QList<qsizetype> ordinate = lunghezze;
    std::sort(ordinate.begin(), ordinate.end(), std::greater<>());
    for (int i = 0; i < risposte; ++i)
        if (ordinate[i] == chiave) rango[i] += quota;
}

// Words of 4 or more characters that say something, compared on their first 5 characters, so that
// "comunale" and "comunali" count as one.
QSet<QString> Radici(const QString& testo) {
    static const QRegularExpression parola(QStringLiteral("\\w+"), QRegularExpression::UseUnicodePropertiesOption);
    static const QSet<QString> vuote = [] {
        const QString elenco = QStringLiteral(
            "alla alle allo agli dalla dalle dallo dagli della delle dello degli nella nelle nello negli sulla "
            "sulle sullo sugli come anche ogni sono essere questo questa questi queste quale quali quando dove "
            "loro deve devono può possono hanno viene vengono stato stata tutti tutte dell nell dall sull quello "
            "quella quelli quelle cosa the that with from this which what");
        const QStringList l = elenco.split(' ');
        return QSet<QString>(l.cbegin(), l.cend());
    }();
    QSet<QString> radici;
    for (auto it = parola.globalMatch(testo.toLower()); it.hasNext();) {
        const QString p = it.next().captured();
        if (p.size() >= 4 && !vuote.contains(p)) radici.insert(p.left(5));
    }
    return radici;
}

// What the rule "the answer that repeats most words of the question" scores on q, ties shared.
double RegolaParole(const cQuesito& q, int risposte) {
    const QSet<QString> domanda = Radici(q.VisualDescrizione());
    QList<qsizetype> comuni;
    for (int r = 1; r <= risposte; ++r)
        comuni << QSet<QString>(domanda).intersect(Radici(q.VisualRisposta(r))).size();
    const qsizetype massimo = *std::max_element(comuni.cbegin(), comuni.cend());
    return comuni[q.RispostaCorretta - 1] == massimo ? 1.0 / comuni.count(massimo) : 0.0;
}

// The value of an Italian number word up to the thousands ("ventiquattro", "centottanta"), or -1.
double NumeroParola(const QString& p) {
    static const QHash<QString, int> numeri = {
        {"zero", 0},     {"un", 1},        {"uno", 1},          {"una", 1},        {"due", 2},
        {"tre", 3},      {"quattro", 4},   {"cinque", 5},       {"sei", 6},        {"sette", 7},
        {"otto", 8},     {"nove", 9},      {"dieci", 10},       {"undici", 11},    {"dodici", 12},
        {"tredici", 13}, {"quattordici", 14}, {"quindici", 15}, {"sedici", 16},    {"diciassette", 17},
        {"diciotto", 18}, {"diciannove", 19}};
    static const QList<QPair<QString, int>> decine = {{"vent", 20},    {"trent", 30},  {"quarant", 40},
                                                      {"cinquant", 50}, {"sessant", 60}, {"settant", 70},
                                                      {"ottant", 80},  {"novant", 90}};
    if (numeri.contains(p)) return numeri[p];
    for (const auto& [radice, base] : {QPair<QString, int>{"mila", 1000}, {"mille", 1000}, {"cent", 100}}) {
        const qsizetype at = p.indexOf(radice);
        if (at < 0) continue;
        const QString prima = p.left(at), dopo = p.mid(at + radice.size());
        const double molt = prima.isEmpty() && radice != "mila" ? 1 : NumeroParola(prima);
        double resto = dopo.isEmpty() || dopo == "o" ? 0 : NumeroParola(dopo);
        if (resto < 0 && radice == "cent" && dopo.startsWith('o')) resto = NumeroParola(dopo.mid(1));
        return molt < 0 || resto < 0 ? -1 : molt * base + resto;
    }
    for (const auto& [radice, decina] : decine) {
        if (!p.startsWith(radice)) continue;
        QString dopo = p.mid(radice.size());
        if (dopo.startsWith('a') || dopo.startsWith('i')) dopo.remove(0, 1);
        if (dopo.isEmpty()) return decina;
        const int u = dopo == "un" || dopo == "una" ? 1 : numeri.value(dopo, -1);
        return u < 0 || u > 9 ? -1 : decina + u;
    }
    return -1;
}

// The first quantity among the first four words of an answer, a time in days; -1 when there is none.
double Quantita(const QString& testo) {
    static const QRegularExpression parola(QStringLiteral("\\d+(?:[.,]\\d+)*(?:/\\d+)?|[^\\W\\d]+"),
                                           QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression migliaia(QStringLiteral("^\\d{1,3}(\\.\\d{3})+(,\\d+)?$"));
    static const QRegularExpression decimale(QStringLiteral("^\\d+([.,]\\d+)?$"));
    static const QRegularExpression anno(QStringLiteral("^(19|20)\\d\\d$"));
    static const QList<QPair<QString, double>> unita = {{"ora", 1.0 / 24}, {"ore", 1.0 / 24}, {"giorn", 1},
                                                        {"settiman", 7},   {"mes", 30},       {"ann", 365}};
    static const QStringList mesi = {"gennaio", "febbraio", "marzo",     "aprile",  "maggio",   "giugno",
                                     "luglio",  "agosto",   "settembre", "ottobre", "novembre", "dicembre"};
    QStringList parole;
    for (auto it = parola.globalMatch(testo.toLower()); it.hasNext() && parole.size() < 5;)
        parole << it.next().captured();
    for (qsizetype i = 0; i < std::min<qsizetype>(parole.size(), 4); ++i) {
        const QString& p = parole[i];
        double v = -1;
        if (p.front().isDigit()) {
            if (p.contains('/')) {
                const QString a = p.section('/', 0, 0), b = p.section('/', 1);
                if (anno.match(b).hasMatch()) v = a.toDouble(); // "241/1990" names a law
                else if (b.toDouble() != 0) v = a.toDouble() / b.toDouble();
            } else if (migliaia.match(p).hasMatch()) {
                v = QString(p).remove('.').replace(',', '.').toDouble();
            } else if (decimale.match(p).hasMatch()) {
                v = QString(p).replace(',', '.').toDouble();
            }
        } else {
            v = NumeroParola(p);
        }
        if (v < 0) continue;
        const QString dopo = i + 1 < parole.size() ? parole[i + 1] : QString();
        if (mesi.contains(dopo)) return mesi.indexOf(dopo) * 31 + v; // a date: its day of the year
        for (const auto& [u, fattore] : unita)
            if (dopo.startsWith(u)) return v * fattore;
        if (p == "un" || p == "uno" || p == "una") continue; // an article, unless a unit follows
        return v;
    }
    return -1;
}

// Questions whose answers all start with a quantity: the rule "the answer of the median value" (the two
// middle ones with an even number of answers, ties shared) and the key's rank among the values.
void AggiungiMediano(const cQuesito& q, int risposte, cFigure& f) {
    QList<double> valori;
    for (int r = 1; r <= risposte; ++r)
        valori << Quantita(q.VisualRisposta(r));
    if (valori.contains(-1) || QSet<double>(valori.cbegin(), valori.cend()).size() < 3) return;
    ++f.numerici;
    QList<double> ordinati = valori;
    std::sort(ordinati.begin(), ordinati.end());
    const double chiave = valori[q.RispostaCorretta - 1];
    const double medi[2] = {ordinati[(risposte - 1) / 2], ordinati[risposte / 2]};
    const auto scelte = std::count_if(valori.cbegin(), valori.cend(),
                                      [&](double v) { return v == medi[0] || v == medi[1]; });
    if (chiave == medi[0] || chiave == medi[1]) f.mediano += 1.0 / scelte;
    for (int i = 0; i < risposte; ++i)
        if (ordinati[i] == chiave) f.posto[i] += 1.0 / valori.count(chiave);
}

// The simple rules a candidate could answer by without knowing the matter, each answering right at
// most limite / risposte of the questions; the failed ones, with their share.
QStringList RegoleOltre(const cFigure& f, int risposte, double limite) {
    QStringList oltre;
    auto controlla = [&](const QString& regola, double giuste, double casi) {
        if (giuste > limite * casi / risposte + 1e-9)
            oltre << QStringLiteral("%1 %2%").arg(regola).arg(100.0 * giuste / casi, 0, 'f', 1);
    };
    for (int i = 0; i < risposte; ++i)
        controlla(QStringLiteral("lunghezza %1").arg(i + 1), f.rango[i], f.validi);
    controlla(QStringLiteral("parole della domanda"), f.parole, f.validi);
    // The key letter against the one before: the same, the next (after the last, the first), another.
    int uguali = 0, seguenti = 0;
    for (qsizetype i = 1; i < f.chiavi.size(); ++i) {
        uguali += f.chiavi[i] == f.chiavi[i - 1];
        seguenti += f.chiavi[i] == f.chiavi[i - 1] % risposte + 1;
    }
    const double coppie = std::max<qsizetype>(f.chiavi.size() - 1, 1);
    controlla(QStringLiteral("stessa lettera"), uguali, coppie);
    controlla(QStringLiteral("lettera seguente"), seguenti, coppie);
    controlla(QStringLiteral("altra lettera"), (coppie - uguali) / (risposte - 1), coppie);
    return oltre;
}

// Markup that the test window handles itself; anything else left after the display conversion is a fault.
QString senzaMarkupGestito(QString t) {
    static const QRegularExpression gestiti(QStringLiteral("</?(pre|p|tr|td)>|<table[^>]*>|</table>"),
                                            QRegularExpression::CaseInsensitiveOption);
    return t.remove(gestiti);
}
} // namespace

class TestBanche : public QObject {
    Q_OBJECT

    QSet<qint32> m_immagini[2];

private slots:
    void initTestCase() { ImpostaCartellaProgramma(QFileInfo(Programma("tqbanca")).absolutePath()); }

    void banca_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("risposte");
        QTest::addColumn<int>("argomenti");
        QTest::addColumn<int>("indice");
        QTest::newRow("D") << "tq_d.bin" << 4 << 10 << 0;
        QTest::newRow("L") << "tq_l.bin" << 5 << 8 << 1;
    }
    void banca() {
        QFETCH(QString, nome);
        QFETCH(int, risposte);
        QFETCH(int, argomenti);
        QFETCH(int, indice);
        const QString percorso = PercorsoProgramma(nome);
        QVERIFY2(QFile::exists(percorso), qPrintable(percorso));

        QProcess verifica;
        verifica.start(Programma("tqbanca"), {"verifica", percorso});
        QVERIFY(verifica.waitForFinished());
        QCOMPARE(verifica.exitCode(), 0);

        cDocumento doc, soloArgomenti;
        doc.LoadFromText(percorso);
        soloArgomenti.LoadArgomentiFromText(nome);
        const auto& q = *doc.Quesiti();
        QVERIFY(q.Count() >= 400);
        QCOMPARE(doc.NumRisposte(), risposte);
        QVERIFY(doc.Argomenti()->Count() >= argomenti);
        QCOMPARE(soloArgomenti.Argomenti()->Count(), doc.Argomenti()->Count()); // one leading block

        // New questions are appended after the existing ones, so that existing codes keep their
        // statistics: the topics run in order once, then once more.
        QMap<qint32, cFigure> figure;
        cFigure banca;
        QSet<qint32> argomentiChiusi;
        int giri = 1;
        QHash<QByteArray, int> brani;
        int conSpiegazione = 0, tabelle = 0, preformattati = 0, annullati = 0;
        qint32 argomentoPrecedente = 0;
        static const QRegularExpression entita(QStringLiteral("&[a-zA-Z0-9#]+;"));
        static const QRegularExpression tag(QStringLiteral("(?<!<)<[a-zA-Z/]")); // "<<" is an underline
        for (qint32 i = 1; i <= q.Count(); ++i) {
            const auto d = q.Item(i);
            const QString dove = QStringLiteral("%1 gazzetta %2").arg(nome).arg(d->IDGazzetta);
            QVERIFY2(d->IDGazzetta == i, qPrintable(dove));
            QVERIFY2(d->Argomento(), qPrintable(dove));
            const qint32 argomento = d->Argomento()->Codice;
            if (argomento != argomentoPrecedente) { // each topic one contiguous run in each round
                if (argomento < argomentoPrecedente && giri == 1) {
                    giri = 2;
                    argomentiChiusi.clear();
                    argomentoPrecedente = 0;
                }
                QVERIFY2(!argomentiChiusi.contains(argomento) && argomento > argomentoPrecedente,
                         qPrintable(dove));
                argomentiChiusi.insert(argomentoPrecedente);
                argomentoPrecedente = argomento;
            }
            if (d->Difficolta != 9) {
                cFigure& f = figure[argomento];
                ++f.validi;
                f.chiaveLunga += ChiavePiuLunga(*d, risposte);
                f.spiegate += !VisualSpiegazione(*d).isEmpty();
                f.difficili += d->Difficolta == 3;
                AggiungiRanghi(*d, risposte, f.rango);
                f.parole += RegolaParole(*d, risposte);
                AggiungiMediano(*d, risposte, f);
                f.chiavi << d->RispostaCorretta;
                banca.chiavi << d->RispostaCorretta;
            }
            QVERIFY2(QList<qint32>({1, 2, 3, 9}).contains(d->Difficolta), qPrintable(dove));
            QVERIFY2(d->RispostaCorretta >= 1 && d->RispostaCorretta <= risposte, qPrintable(dove));
            for (int r = 1; r <= 5; ++r)
                QVERIFY2(d->VisualRisposta(r).isEmpty() == (r > risposte), qPrintable(dove));

            const QStringList testi = {d->VisualDescrizione(), d->VisualBrano(),
                                       d->VisualHint(),        d->VisualNote(),
                                       d->VisualRisposta(1),   d->VisualRisposta(risposte)};
            for (const QString& t : testi) {
                const QString resto = senzaMarkupGestito(t);
                QVERIFY2(!resto.contains(tag) && !resto.contains(entita), qPrintable(dove + ": " + t));
            }
            if (argomento == 1) // shown at 26 points: one short line
                QVERIFY2(d->VisualDescrizione().size() <= 70 && !d->VisualDescrizione().contains('\n'),
                         qPrintable(dove));
            conSpiegazione += !VisualSpiegazione(*d).isEmpty();
            annullati += d->Difficolta == 9;
            if (d->Difficolta == 9) QVERIFY2(!d->VisualNote().isEmpty(), qPrintable(dove));
            preformattati += d->VisualDescrizione().contains("</pre>", Qt::CaseInsensitive);
            if (d->VisualBrano().contains("</table>", Qt::CaseInsensitive)) {
                ++tabelle;
                QVERIFY2(d->VisualBrano().contains("<p>") && d->VisualBrano().contains("<tr>"),
                         qPrintable(dove));
            } else if (!d->Brano().isEmpty()) {
                ++brani[d->Brano()];
            }
            // The preformatted block starts on a line of its own.
            const qsizetype pre = d->VisualDescrizione().indexOf("<pre>", 0, Qt::CaseInsensitive);
            if (pre > 0) QVERIFY2(d->VisualDescrizione().left(pre).endsWith('\n'), qPrintable(dove));
            if (!d->Immagine().isEmpty()) {
                // F5 opens a picture question's picture during the test (no passage, no hint); its
                // explanation, in the note, shows after the answer like every other one.
                QVERIFY2(d->Brano().isEmpty() && d->Hint().isEmpty() && !d->VisualNote().isEmpty(),
                         qPrintable(dove));
                const QString gif = PercorsoProgramma(QStringLiteral("img/dom%1.gif").arg(d->IDGazzetta));
                QVERIFY2(QImageReader(gif).canRead(), qPrintable(gif));
                m_immagini[indice].insert(d->IDGazzetta);
            }
        }
        // The bank teaches and cannot be gamed: deep topics, keys that do not stand out by length,
        // by the words of the question or by the letter before, explanations, hard questions (figures
        // over valid questions).
        for (auto it = figure.cbegin(); it != figure.cend(); ++it) {
            const cFigure& f = it.value();
            const QString dove = QStringLiteral("%1 argomento %2: %3 validi, chiave più lunga %4")
                                     .arg(nome)
                                     .arg(it.key())
                                     .arg(f.validi)
                                     .arg(f.chiaveLunga);
            QVERIFY2(f.validi >= 80, qPrintable(dove));
            QVERIFY2(f.chiaveLunga * risposte <= 1.6 * f.validi, qPrintable(dove));
            if (f.validi >= 40) {
                const QStringList oltre = RegoleOltre(f, risposte, 1.6);
                QVERIFY2(oltre.isEmpty(), qPrintable(dove + ": " + oltre.join(", ")));
            }
            banca.validi += f.validi;
            for (int i = 0; i < risposte; ++i)
                banca.rango[i] += f.rango[i];
            banca.parole += f.parole;
            banca.numerici += f.numerici;
            banca.mediano += f.mediano;
            for (int i = 0; i < risposte; ++i)
                banca.posto[i] += f.posto[i];
            banca.chiaveLunga += f.chiaveLunga;
            banca.spiegate += f.spiegate;
            banca.difficili += f.difficili;
        }
        QCOMPARE(figure.size(), doc.Argomenti()->Count());
        QVERIFY2(banca.chiaveLunga * risposte <= 1.2 * banca.validi,
                 qPrintable(QString::number(banca.chiaveLunga)));
        const QStringList oltre = RegoleOltre(banca, risposte, 1.25);
        QVERIFY2(oltre.isEmpty(), qPrintable(nome + ": " + oltre.join(", ")));
        // Distractors spread around the key would give it away as the middle value.
        const QString valori = QStringLiteral("%1: %2 di quantità, mediano %3, posti %4 %5 %6 %7 %8")
                                   .arg(nome).arg(banca.numerici).arg(banca.mediano).arg(banca.posto[0])
                                   .arg(banca.posto[1]).arg(banca.posto[2]).arg(banca.posto[3])
                                   .arg(banca.posto[risposte - 1]);
        QVERIFY2(banca.numerici >= 100, qPrintable(valori));
        QVERIFY2(banca.mediano * risposte <= 1.6 * banca.numerici + 1e-9, qPrintable(valori));
        for (int i = 0; i < risposte; ++i)
            QVERIFY2(banca.posto[i] * risposte <= 1.6 * banca.numerici + 1e-9, qPrintable(valori));
        QVERIFY2((banca.posto[0] + banca.posto[risposte - 1]) * risposte >= 1.6 * banca.numerici - 1e-9,
                 qPrintable(valori));
        QVERIFY2(banca.spiegate >= 0.85 * banca.validi, qPrintable(QString::number(banca.spiegate)));
        QVERIFY2(banca.difficili >= 0.20 * banca.validi, qPrintable(QString::number(banca.difficili)));
        QVERIFY(brani.size() >= 6);
        for (int volte : brani)
            QVERIFY(volte >= 3 && volte <= 5);
        QVERIFY(m_immagini[indice].size() >= 12);
        QVERIFY(tabelle >= 5);
        QVERIFY(preformattati >= 5);
        QVERIFY(annullati >= 3);
    }

    // From the banks installed before this version (tests/dati) to the ones built now: every record
    // goes to the question with the same identity, and almost every question keeps its statistics.
    void updateFromTheEarlierInstalledBanks_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<int>("conservatiAlmeno");
        QTest::newRow("D") << "tq_d" << 470;
        QTest::newRow("L") << "tq_l" << 470;
    }
    void updateFromTheEarlierInstalledBanks() {
        QFETCH(QString, nome);
        QFETCH(int, conservatiAlmeno);
        const QString installata = PercorsoProgramma(nome + ".bin");
        cCartellaProva c;
        const QString prima = QStringLiteral(TQ_DATI "/%1_prima.bin").arg(nome);
        QVERIFY(QFile::copy(prima, c.Percorso(nome + ".bin")));
        cDocumento vecchia;
        vecchia.LoadFromText(prima);
        QByteArray rec; // record k tells its old code k
        for (qint32 k = 1; k <= vecchia.Quesiti()->Count(); ++k) {
            cRecordSpec r;
            r.nVisualizzate = k;
            char b[cRecordSpec::Dimensione];
            r.InByte(b);
            rec.append(b, sizeof b);
        }
        QVERIFY(ScriviFile(c.Percorso(nome + ".bin.rec"), rec));
        QProcess p;
        p.start(Programma("tqbanca"),
                {"aggiorna", "--cartella", c.Percorso("."), "--banca", nome + ".bin", installata});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        const QStringList parti = QString::fromUtf8(p.readAllStandardOutput()).split(' ');
        QVERIFY(parti.size() >= 3);
        QVERIFY2(parti[2].chopped(1).toInt() >= conservatiAlmeno, qPrintable(parti.join(' ')));
        cDocumento nuova;
        nuova.LoadFromText(c.Percorso(nome + ".bin"));
        const QByteArray nuovi = LeggiFile(c.Percorso(nome + ".bin.rec"));
        QCOMPARE(nuovi.size(), nuova.Quesiti()->Count() * cRecordSpec::Dimensione);
        int conservati = 0;
        for (qint32 k = 1; k <= nuova.Quesiti()->Count(); ++k) {
            const qint32 vecchio =
                cRecordSpec::DaByte(QByteArrayView(nuovi).sliced((k - 1) * cRecordSpec::Dimensione))
                    .nVisualizzate;
            if (vecchio == 0) continue;
            ++conservati;
            QCOMPARE(IdentitaQuesito(*nuova.Quesiti()->Item(k)),
                     IdentitaQuesito(*vecchia.Quesiti()->Item(vecchio)));
        }
        QVERIFY(conservati >= conservatiAlmeno);
    }

    void picturesOfTheTwoBanksDoNotCollide() {
        QVERIFY(!m_immagini[0].isEmpty() && !m_immagini[1].isEmpty());
        QVERIFY(!m_immagini[0].intersects(m_immagini[1]));
    }
};

QTEST_GUILESS_MAIN(TestBanche)
#include "tst_banche.moc"
