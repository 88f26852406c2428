// Printing read back as text: the PDF of a drawn test (tqbanca stampa and the start screen's
// "Stampa..."), the review of a test, and the exit codes of the bank tool's printing and CSV commands.
#include "aiuti.h"
#include "aiutiui.h"

#include "app/frmstart.h"
#include "bank/aggiornamento.h"
#include "bank/cdocumento.h"
#include "bank/spiegazione.h"
#include "common/cartella.h"
#include "history/cstoria.h"
#include "print/documentostampa.h"
#include "print/modstampa.h"
#include "state/modglobal.h"

#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest>
#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace Aiuti;
using namespace ModGlobal;

namespace {
// The outcome of one child process: its exit code, or -1 when it did not exit normally, and its
// standard output and error decoded as UTF-8. The raw bytes are kept for checks that need the
// exact encoding, such as the CSV's byte order mark.
struct cEsitoStampa {
    int codice = -1;
    QString uscita;
    QString errori;
    QByteArray byte; // standard output as written
};

// limiteFile > 0: writes past that many bytes of a file fail, as on a full disk.
cEsitoStampa esegui(const QString& programma, const QStringList& argomenti, qint64 limiteFile = 0,
                    const QString& uscita = QString()) {
    QProcess p;
    // Ignoring SIGXFSZ in the child matters. By default that signal ends a process writing past
    // RLIMIT_FSIZE; ignored, the write fails with EFBIG instead, and the program has to report it.
    // Soft and hard limits are equal, so the child cannot raise them.
    if (limiteFile > 0)
        p.setChildProcessModifier([limiteFile] {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit r{rlim_t(limiteFile), rlim_t(limiteFile)};
            setrlimit(RLIMIT_FSIZE, &r);
        });
    // Output sent to a file, such as /dev/full to make every write fail, is not captured, so
    // uscita and byte are then empty.
    if (!uscita.isEmpty()) p.setStandardOutputFile(uscita);
    p.start(programma, argomenti);
    p.waitForFinished(120000);
    const QByteArray byte = p.readAllStandardOutput();
    // A crash or a kill gives -1, so it can never pass for the program's own exit code of 0 or 1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(byte),
            QString::fromUtf8(p.readAllStandardError()), byte};
}

cEsitoStampa tqbanca(const QStringList& argomenti, qint64 limiteFile = 0, const QString& uscita = QString()) {
    // The tool's path comes from Programma, the same helper that locates the installed banks and
    // pictures.
    return esegui(Programma("tqbanca"), argomenti, limiteFile, uscita);
}

// Counts pages from the "Pages:" line that pdfinfo prints, and gives 0 when that line is missing,
// as for an unreadable file.
int pagine(const QString& pdf) {
    const QString info = esegui("pdfinfo", {pdf}).uscita;
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The text of pages da..a (0: the last), lines kept as laid out.
QString testo(const QString& pdf, int da = 1, int a = 0) {
    // -layout keeps columns apart with spaces, and "-" sends the text to standard output. The
    // range is inclusive, so testo(pdf, n, n) is page n alone.
    if (a == 0) a = pagine(pdf);
    return esegui("pdftotext", {"-layout", "-f", QString::number(da), "-l", QString::number(a), pdf, "-"})
        .uscita;
}

QString domanda(int n) {
    // Both %1 take n, because arg fills every occurrence of the lowest marker: domanda(3) asks how
    // much 3 plus one makes, with 3 in both places.
    return QStringLiteral("Domanda numero %1: quanto fa %1 più uno?").arg(n);
}

// Thirty questions in two topics, gazette numbers 401-430: a picture (427, with img/dom427.gif), a
// timetable in a passage (428), a preformatted block (429), a passage shared by two (425, 426).
// The correct answer is the first; every question has an explanation.
QByteArray bancaStampa() {
    // Question n gets gazette number 400 + n, topic 1 up to 24 and topic 2 from 25. Question 29
    // has a preformatted two-column block instead of domanda(n). Each explanation underlines n +
    // 1, which reviewOfATest finds as an underlined 4 for question 3.
    QStringList r{"AM:Aritmetica", "AM:Lettura"};
    for (int n = 1; n <= 30; ++n) {
        r << QStringLiteral("QI:%1,%2,1,1").arg(400 + n).arg(n <= 24 ? 1 : 2);
        if (n == 29)
            r << "QD:Quale valore mostra la cella B2?<br><pre>     A       B<br>1    uno     =A1+1<br>2    "
                 "due     "
                 "tre</pre>";
        else
            r << "QD:" + domanda(n);
        if (n == 25 || n == 26) r << "LE:Il Comune di Zuziza apre un nuovo sportello per i cittadini.";
        if (n == 27) r << "IM:1";
        if (n == 28)
            r << "LE:<p>Orario della linea 3</p><table border=1><tr><td>Fermata<td>Corsa 1<td>Corsa 2<tr><td>"
                 "Stazione<td>7.10<td>8.40<tr><td>Ospedale<td>7.22<td>8.52</table>";
        r << QStringLiteral("R1:risposta giusta %1").arg(n) << QStringLiteral("R2:sbagliata %1").arg(n)
          << QStringLiteral("R3:errata %1").arg(n) << QStringLiteral("R4:falsa %1").arg(n)
          << QStringLiteral("HI:Perché %1 più uno fa <u>%2</u>.").arg(n).arg(n + 1);
    }
    return Banca(r);
}

void preparaCartella(const QString& cartella) {
    QVERIFY(ScriviFile(cartella + "/tq_p.bin", bancaStampa()));
    QVERIFY(QDir().mkpath(cartella + "/img"));
    // An installed picture is copied under the name dom427.gif, so that the bank's picture
    // question, number 27, finds its image.
    QVERIFY(QFile::copy(Programma("img/dom357.gif"), cartella + "/img/dom427.gif"));
}

// An installed bank and the pictures, copied into the test's program folder.
void copiaBanca(const QString& banca, const QString& cartella) {
    QVERIFY(QFile::copy(Programma(banca), cartella + "/" + banca));
    QVERIFY(QDir().mkpath(cartella + "/img"));
    // Every gif of the installed img folder is copied, so the picture any drawn question names is
    // there.
    for (const QString& f : QDir(Programma("img")).entryList({"*.gif"}, QDir::Files))
        QVERIFY(QFile::copy(Programma("img/" + f), cartella + "/img/" + f));
}

// The whole text of a PDF, pages apart by a form feed, without the page numbers at their feet.
QString pagineSenzaNumeri(const QString& pdf) {
    QString t = esegui("pdftotext", {"-layout", pdf, "-"}).uscita;
    // The lookahead leaves the newline or form feed after each footer in place. Page boundaries
    // survive, and the last line of a page is not joined to the next page.
    return t.remove(QRegularExpression("\\n[ \\t]*Pagina \\d+ di \\d+[ \\t]*(?=\\n|\\f)"));
}

// Each question's stretch of text, from its number to the next number (or `fine`), holds no page
// break and what closes the question (`ultima(n)`, a pattern of its last part).
void ogniQuesitoSuUnaPagina(const QString& testo, int quesiti, const std::function<QString(int)>& ultima,
                            const QString& fine = QString()) {
    // Each number is searched only after the end of the previous one. The numbers must therefore
    // come in order, and an earlier line opening with the same number is not taken.
    qsizetype dove = 0;
    QList<qsizetype> inizi, fini; // of each number
    for (int n = 1; n <= quesiti; ++n) {
        // The number must open a line or a page, after optional blanks, and be followed by ". ".
        // So "11. " is not found when looking for "1. ".
        const QRegularExpression numero(QStringLiteral("(^|\\n|\\f)[ \\t]*%1\\. ").arg(n));
        const auto m = numero.match(testo, dove);
        QVERIFY2(m.hasMatch(), qPrintable(QStringLiteral("manca il quesito %1").arg(n)));
        inizi << m.capturedStart();
        fini << m.capturedEnd();
        dove = m.capturedEnd();
    }
    // With fine given, the last stretch ends where that text first appears after the last number,
    // such as the key's heading. If fine is missing, indexOf gives -1 and the next check fails.
    const qsizetype termine = fine.isEmpty() ? testo.size() : testo.indexOf(fine, dove);
    QVERIFY(termine > dove);
    int pagine = 1;
    for (int n = 1; n <= quesiti; ++n) {
        // The stretch runs from the end of question n's number to the start of the next number, or
        // to termine for the last question.
        const qsizetype da = fini[n - 1], a = n < quesiti ? inizi[n] : termine;
        QString tratto = testo.mid(da, a - da);
        // A page may end after the question: the next one then starts its page.
        while (!tratto.isEmpty() && tratto.back().isSpace())
            tratto.chop(1);
        const QString sezione = QStringLiteral("quesito %1: %2").arg(n).arg(tratto.left(600));
        QVERIFY2(!tratto.contains(u'\f'), qPrintable(sezione));
        QVERIFY2(tratto.contains(QRegularExpression(ultima(n))), qPrintable(sezione));
        // Form feeds are counted from the number itself up to the next number, trailing blanks
        // included. A break between two questions therefore adds a page here, though the trimmed
        // stretch holds none, and the sum is the number of pages the questions span.
        pagine += int(testo.mid(inizi[n - 1], a - inizi[n - 1]).count(u'\f'));
    }
    QVERIFY2(pagine >= 4, qPrintable(QString::number(pagine))); // long enough to have breaks to test
}

QStringList fileIn(const QString& cartella) {
    // Hidden files are listed as well, so any file a command leaves, hidden or not, shows up when
    // the lists before and after are compared.
    return QDir(cartella).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
}
} // namespace

class TestStampa : public QObject {
    Q_OBJECT

    std::unique_ptr<cAmbienteFinestre> m_ambiente;

private slots:
    // Each test gets a fresh cAmbienteFinestre. Its registro answers file dialogs from the paths
    // queued in registro.file and records each request and message. cleanup drops it so nothing
    // queued carries into the next test.
    void init() { m_ambiente = std::make_unique<cAmbienteFinestre>(9); }
    void cleanup() { m_ambiente.reset(); }

    // The PDF of the draw estrai makes with the same options: every question in order on the pages,
    // the first on the first page, the key of estrai's letters on the last.
    void stampaPrintsTheDrawOfEstrai() {
        // PercorsoProgramma(".") is the program folder the test works in. The bank and picture are
        // written there, and tqbanca is pointed at it with --cartella.
        const QString cartella = PercorsoProgramma(".");
        preparaCartella(cartella);
        // The same options, seed included, go to estrai and to stampa, so both make the same draw
        // and estrai's list can be checked against the printed pages.
        const QStringList opzioni{"--cartella", cartella, "--banca", "tq_p.bin",
                                  "--numero",   "30",     "--seme",  "77"};
        const cEsitoStampa estratto = tqbanca(QStringList{"estrai"} + opzioni);
        QCOMPARE(estratto.codice, 0);
        // Each line of estrai is tab-separated. This test reads field 1 as the gazette number and
        // field 2 as the letter of the correct answer after shuffling; the next test reads field 0
        // as the code.
        const QStringList righe = estratto.uscita.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(righe.size(), 30);
        const QString pdf = cartella + "/test.pdf";
        const cEsitoStampa e = tqbanca(QStringList{"stampa"} + opzioni + QStringList{pdf});
        QCOMPARE(e.codice, 0);
        // Exit code 0 is not enough: any message on standard error that starts with "tqbanca:"
        // also fails the test.
        QVERIFY2(!e.errori.contains("tqbanca:"), qPrintable(e.errori));
        const int n = pagine(pdf);
        QVERIFY(n >= 3);

        const QString prima = testo(pdf, 1, 1);
        QVERIFY(prima.contains("Comune di Zuziza - 534 posti"));
        QVERIFY(prima.contains("Argomento: TUTTI GLI ARGOMENTI"));
        // Question 429 is the one whose text is the spreadsheet block rather than domanda(n).
        const int primoGazzetta = righe[0].split('\t')[1].toInt();
        const QString primoTesto =
            primoGazzetta == 429 ? QString("Quale valore mostra la cella B2?") : domanda(primoGazzetta - 400);
        QVERIFY2(prima.contains("1. " + primoTesto), qPrintable(prima));
        // The bank's correct answer is always "risposta giusta", and after shuffling it may land
        // on any of the four letters.
        QVERIFY(prima.contains("A) risposta giusta") || prima.contains("B) risposta giusta") ||
                prima.contains("C) risposta giusta") || prima.contains("D) risposta giusta"));

        // The questions, in the order of the draw, each after its number, with the table, the block
        // and the picture.
        const QString tutto = testo(pdf, 1, n - 1);
        // The text searched stops before the last page, which holds the key.
        qsizetype dove = 0;
        for (int i = 0; i < 30; ++i) {
            const int g = righe[i].split('\t')[1].toInt();
            const QString t = g == 429 ? QString("Quale valore mostra la cella B2?") : domanda(g - 400);
            // Each number is sought from where the previous question's text was found, then the
            // question's own text after that number. Both positions must move forward, so the
            // draw's order is checked, and a text under the wrong number fails.
            const qsizetype numero =
                tutto.indexOf(QRegularExpression(QStringLiteral("(^|\\n)\\s*%1\\. ").arg(i + 1)), dove);
            const qsizetype qui = tutto.indexOf(t, numero);
            QVERIFY2(numero >= dove && qui > numero,
                     qPrintable(QStringLiteral("quesito %1 (%2)").arg(i + 1).arg(t)));
            dove = qui;
        }
        QVERIFY(tutto.contains(QRegularExpression("Fermata\\s+Corsa 1\\s+Corsa 2")));
        QVERIFY(tutto.contains(QRegularExpression("Stazione\\s+7\\.10\\s+8\\.40")));
        // The block keeps its lines and its columns apart (pdftotext measures the spaces again).
        QVERIFY(tutto.contains(
            QRegularExpression("\\n\\s*1\\s{3,}uno\\s{3,}=A1\\+1\\s*\\n\\s*2\\s{3,}due\\s{3,}tre\\n")));
        QCOMPARE(tutto.count("Il Comune di Zuziza apre un nuovo sportello"), 1); // a shared passage once
        // The second question on the shared passage refers back to the first rather than repeating
        // the passage.
        QVERIFY(tutto.contains("Brano: vedere il quesito "));
        QVERIFY(!tutto.contains("Perché")); // no explanations on the test
        QVERIFY(!tutto.contains("Chiave delle risposte"));
        const QString immagini = esegui("pdfimages", {"-list", pdf}).uscita;
        // pdfimages -list prints two heading lines and one line per image, so three lines mean
        // exactly one picture, that of question 427.
        QCOMPARE(immagini.split('\n', Qt::SkipEmptyParts).size(), 2 + 1); // two heading lines, one picture

        const QString ultima = testo(pdf, n, n);
        QVERIFY(ultima.contains("Chiave delle risposte"));
        for (int i = 0; i < 30; ++i) {
            const QString lettera = righe[i].split('\t')[2];
            // "(^|\s)" before the number keeps "1. " from matching inside "11. " or "21. ". The
            // letter found must equal the one estrai gave for that position.
            const auto m =
                QRegularExpression(QStringLiteral("(^|\\s)%1\\. ([A-E])\\b").arg(i + 1)).match(ultima);
            QVERIFY2(m.hasMatch(), qPrintable(QString::number(i + 1)));
            QCOMPARE(m.captured(2), lettera);
        }
    }

    // A long sheet with passages, tables and pictures: no question runs over a page's end, and the key
    // is one table on the last page.
    void sheetKeepsEachQuestionOnOnePage() {
        const QString cartella = PercorsoProgramma(".");
        // tq_l.bin is an installed bank, copied with all its pictures. Eighty questions of topic
        // 11 are drawn with seed 5.
        copiaBanca("tq_l.bin", cartella);
        const QStringList opzioni{"--cartella", cartella,   "--banca", "tq_l.bin", "--argomento",
                                  "11",         "--numero", "80",      "--seme",   "5"};
        const cEsitoStampa estratto = tqbanca(QStringList{"estrai"} + opzioni);
        QCOMPARE(estratto.codice, 0);
        const QStringList righe = estratto.uscita.split('\n', Qt::SkipEmptyParts);
        QCOMPARE(righe.size(), 80);
        cDocumento banca;
        banca.LoadFromText(cartella + "/tq_l.bin");
        // For each drawn question, in estrai's order, the number of non-empty answers among the
        // five sets the letter of the last printed one: four answers end at D. That letter opening
        // a line marks where the question ends on the page.
        QList<QChar> ultime; // the letter of each question's last answer
        for (const QString& r : righe) {
            const auto q = banca.Quesiti()->Item(r.split('\t')[0].toInt());
            int ultima = 0;
            for (int i = 1; i <= 5; ++i)
                if (!q->VisualRisposta(i).isEmpty()) ultima = i;
            ultime << QChar(u'A' + ultima - 1);
        }
        const QString pdf = cartella + "/logica.pdf";
        const cEsitoStampa e = tqbanca(QStringList{"stampa"} + opzioni + QStringList{pdf});
        QCOMPARE(e.codice, 0);
        const QString testo = pagineSenzaNumeri(pdf);
        QVERIFY(testo.contains("Leggere il brano:"));
        // More than the two heading lines of pdfimages means at least one picture is printed.
        QVERIFY(esegui("pdfimages", {"-list", pdf}).uscita.split('\n', Qt::SkipEmptyParts).size() > 2);
        // A question's stretch must end with its last answer line, such as "\n D) x" for four
        // answers. The last question's stretch ends at the key's heading.
        ogniQuesitoSuUnaPagina(
            testo, 80, [&](int n) { return QStringLiteral("\\n[ \\t]*%1\\) \\S").arg(ultime[n - 1]); },
            "Chiave delle risposte");
        const QStringList pagine = testo.split(u'\f', Qt::SkipEmptyParts);
        // The number of form feeds before the key's heading is the index of its page. That page
        // must be the last one, or the one before it when the text after the final form feed is
        // only blanks, and it must hold both entry 1 and entry 80.
        const qsizetype chiave = testo.left(testo.indexOf("Chiave delle risposte")).count(u'\f');
        QCOMPARE(chiave, pagine.size() - 1 - (pagine.last().trimmed().isEmpty() ? 1 : 0));
        QVERIFY(pagine[chiave].contains(QRegularExpression("(^|\\s)80\\. [A-E]\\b")));
        QVERIFY(pagine[chiave].contains(QRegularExpression("(^|\\s)1\\. [A-E]\\b")));
    }

    // A question taller than a page starts a page of its own and runs on only inside its passage: its
    // text and answers stay together on the page where the passage ends.
    void tallQuestionBreaksInsideItsPassage() {
        QString brano;
        // 140 lines, each ending in <br>, make a passage taller than one page.
        for (int i = 1; i <= 140; ++i)
            brano += QStringLiteral("Riga %1 del brano lungo.<br>").arg(i);
        const QString cartella = PercorsoProgramma(".");
        // Three questions in one topic: the middle one has the long passage and three answers, the
        // other two have two answers and no passage.
        QVERIFY(ScriviFile(
            cartella + "/tq_lungo.bin",
            Banca({"AM:Lettura", "QI:1,1,1,1", "QD:Domanda breve uno?", "R1:uno", "R2:due", "QI:2,1,1,1",
                   "QD:Che cosa dice il brano lungo?", "LE:" + brano, "R1:la prima", "R2:la seconda",
                   "R3:la terza", "QI:3,1,1,1", "QD:Domanda breve tre?", "R1:tre", "R2:quattro"})));
        cDocumento banca;
        banca.LoadFromText(cartella + "/tq_lungo.bin");
        // The document is built in process with ModDocumentoStampa::Test, from the loaded bank's
        // questions and a heading, rather than by running tqbanca.
        const auto documento =
            ModDocumentoStampa::Test(*banca.Quesiti(), {"Concorso", "Lettura", QDate(2026, 1, 1)});
        QString errore;
        const QString pdf = cartella + "/lungo.pdf";
        QVERIFY2(ModDocumentoStampa::ScriviPdf(*documento, pdf, errore), qPrintable(errore));
        const QStringList pagine = pagineSenzaNumeri(pdf).split(u'\f');
        // pagina gives the index of the first page that holds t, or -1 when no page does.
        const auto pagina = [&](const QString& t) {
            for (qsizetype i = 0; i < pagine.size(); ++i)
                if (pagine[i].contains(t)) return int(i);
            return -1;
        };
        const int inizio = pagina("2. Leggere il brano:");
        QVERIFY(inizio > pagina("1. Domanda breve uno?"));
        // The tall question opens its page: after trimming, the page starts with its number and
        // the passage heading, and the passage's first line is on that same page.
        QVERIFY2(pagine[inizio].trimmed().startsWith("2. Leggere il brano:"), qPrintable(pagine[inizio]));
        QCOMPARE(pagina("Riga 1 del brano lungo."), inizio);
        const int testo = pagina("Che cosa dice il brano lungo?");
        QVERIFY(testo > inizio + 1); // over two pages of passage
        // The passage's last line, the question's text and its first and last answers all share
        // one page, so the page breaks fall only inside the passage.
        for (const QString& t :
             {QString("Riga 140 del brano lungo."), QString("A) la prima"), QString("C) la terza")})
            QCOMPARE(pagina(t), testo);
        // Question 3 cannot come back before the end of question 2.
        QVERIFY(pagina("3. Domanda breve tre?") >= testo);
    }

    // The review of a thirty-question exam of bank D: each question with its answers and explanation
    // on one page.
    void reviewKeepsEachQuestionOnOnePage() {
        const QString cartella = PercorsoProgramma(".");
        copiaBanca("tq_d.bin", cartella);
        // gNomeFile names the bank whose history Revisione reads. reviewOfATest shows this by
        // switching it to a bank that has no history.
        gNomeFile = "tq_d.bin";
        cDocumento banca;
        banca.LoadFromText(cartella + "/tq_d.bin");
        QList<cStoria::cQuesito> quesiti;
        QList<bool> spiegati;
        // Twelve questions with a passage or a picture between every seventh of the others; right, wrong
        // and unanswered in turn.
        QList<std::shared_ptr<cQuesito>> figure, altri, scelti;
        for (const auto& q : *banca.Quesiti()) {
            // Questions of difficulty 9 are skipped. A question goes to figure when it has a
            // picture or a passage; otherwise it goes to altri only when its code is a multiple of
            // 7.
            if (q->Difficolta == 9) continue;
            if (!q->TestoVuoto(cQuesito::CampoImmagine) || !q->TestoVuoto(cQuesito::CampoBrano))
                figure << q;
            else if (q->Codice % 7 == 0)
                altri << q;
        }
        QVERIFY(figure.size() >= 12 && altri.size() >= 18);
        // In every five positions, 1 and 3 take a figure question and 0, 2 and 4 take another.
        // Thirty positions thus use 12 and 18, the counts checked above.
        for (int i = 0; i < 30; ++i)
            scelti << (i % 5 == 1 || i % 5 == 3 ? figure.takeFirst() : altri.takeFirst());
        for (const auto& q : scelti) {
            const qint32 n = qint32(quesiti.size()) + 1;
            // The given answer cycles. Every fourth question is left unanswered (0). The other
            // multiples of 3 get RispostaCorretta % 4 + 1, always a different answer from 1 to 4
            // (4 gives 1). The rest are answered correctly, so question 3 is wrong, 4 unanswered
            // and 5 right.
            quesiti << cStoria::cQuesito{
                n,
                q->Codice,
                ChiaveQuesito(*q),
                1,
                q->RispostaCorretta,
                n % 4 == 0 ? 0 : (n % 3 == 0 ? q->RispostaCorretta % 4 + 1 : q->RispostaCorretta),
                {}};
            // spiegati records which questions have an explanation, so the pattern below asks for
            // "Spiegazione:" only where one has to be printed.
            spiegati << !VisualSpiegazione(*q).isEmpty();
        }
        QCOMPARE(quesiti.size(), 30);
        qint64 id = 0;
        {
            // The braces destroy this cStoria before Revisione opens the history of the same bank.
            cStoria s(cStoria::PercorsoPer("tq_d.bin"));
            cStoria::cTest t;
            t.banca = "tq_d.bin";
            t.inizio = QDateTime(QDate(2026, 5, 4), QTime(10, 0));
            t.modo = "esame";
            id = s.NuovoTest(t, quesiti);
            QVERIFY(s.Concludi(id, t.inizio.addSecs(1800), 10, 12, 8, 12.5, false));
        }
        QString errore;
        const auto documento = ModDocumentoStampa::Revisione(id, "Comune di Zuziza - 534 posti", errore);
        QVERIFY2(documento, qPrintable(errore));
        const QString pdf = cartella + "/revisione.pdf";
        QVERIFY2(ModDocumentoStampa::ScriviPdf(*documento, pdf, errore), qPrintable(errore));
        QFile::remove("/tmp/i22p/rev.pdf");
        QFile::copy(pdf, "/tmp/i22p/rev.pdf"); // DBG
        const QString testo = pagineSenzaNumeri(pdf);
        // An explained question's stretch must reach its explanation after the given answer
        // without a page break in between. An unexplained one must end at its given answer.
        ogniQuesitoSuUnaPagina(testo, 30, [&](int n) {
            return spiegati[n - 1] ? QStringLiteral("Risposta data: [^\\f]*Spiegazione: \\S")
                                   : QStringLiteral("Risposta data: \\S");
        });
        // Read without -layout and with the footers kept, the first page must carry "Pagina 1 di"
        // and the total.
        QVERIFY(esegui("pdftotext", {pdf, "-"}).uscita.contains(QRegularExpression("Pagina 1 di \\d+")));
    }

    // A write that fails leaves no file behind and exits 1, with the reason.
    void stampaThatCannotWrite_data() {
        QTest::addColumn<QString>("destinazione");
        QTest::addColumn<qint64>("limite");
        QTest::newRow("a missing folder") << "/nonexistent/cartella/test.pdf" << qint64(0);
        QTest::newRow("a full device") << "/dev/full" << qint64(0);
        // An empty destination means test.pdf in the test folder, where the 4096-byte limit from
        // esegui stops the write part way through.
        QTest::newRow("the disk fills up") << "" << qint64(4096);
    }
    void stampaThatCannotWrite() {
        QFETCH(QString, destinazione);
        QFETCH(qint64, limite);
        const QString cartella = PercorsoProgramma(".");
        preparaCartella(cartella);
        if (destinazione.isEmpty()) destinazione = cartella + "/test.pdf";
        // The folder's files, hidden ones included, are listed before the command, so anything
        // left behind is caught.
        const QStringList prima = fileIn(cartella);
        const cEsitoStampa e = tqbanca({"stampa", "--cartella", cartella, "--banca", "tq_p.bin", "--numero",
                                        "30", "--seme", "1", destinazione},
                                       limite);
        QCOMPARE(e.codice, 1);
        QVERIFY2(e.errori.contains("tqbanca: impossibile scrivere " + destinazione + ": "),
                 qPrintable(e.errori));
        // Only a destination inside the folder can be checked for absence, since /dev/full always
        // exists.
        if (destinazione.startsWith(cartella)) QVERIFY(!QFile::exists(destinazione));
        QVERIFY(!QFileInfo("/dev/full").isFile()); // a device is written in place, never replaced
        QStringList dopo = fileIn(cartella);
        dopo.removeAll("tq_p.bin.rec"); // the draw creates the statistics, as estrai does
        QCOMPARE(dopo, prima);
    }

    void stampaRefusesWhatItCannotPrint_data() {
        QTest::addColumn<QStringList>("argomenti");
        QTest::addColumn<QString>("errore");
        // Each row is one refusal with its message: no output file, two output files, filters that
        // leave nothing, and a topic number the two-topic bank does not have.
        QTest::newRow("no file named") << QStringList{"--numero", "30"} << "uso: tqbanca stampa";
        QTest::newRow("two files") << QStringList{"a.pdf", "b.pdf"} << "uso: tqbanca stampa";
        QTest::newRow("nothing drawn")
            << QStringList{"--ordine", "4", "vuoto.pdf"} << "Nessun quesito trovato per i filtri impostati!";
        QTest::newRow("a topic the bank lacks")
            << QStringList{"--argomento", "9", "x.pdf"} << "tqbanca: estrazione";
    }
    void stampaRefusesWhatItCannotPrint() {
        QFETCH(QStringList, argomenti);
        QFETCH(QString, errore);
        const QString cartella = PercorsoProgramma(".");
        preparaCartella(cartella);
        // Relative output names such as vuoto.pdf land in the current folder. Making that the test
        // folder lets the final check see any PDF written.
        QDir::setCurrent(cartella);
        const cEsitoStampa e =
            tqbanca(QStringList{"stampa", "--cartella", cartella, "--banca", "tq_p.bin"} + argomenti);
        QCOMPARE(e.codice, 1);
        QVERIFY2(e.errori.contains(errore), qPrintable(e.errori));
        // The filter matches ".pdf" anywhere in a name, so no PDF of any name may remain.
        QVERIFY(fileIn(cartella).filter(".pdf").isEmpty());
    }

    // The spreadsheet tables of the bank tool, and their failure on a full standard output.
    void csvCommands() {
        const QString cartella = PercorsoProgramma(".");
        preparaCartella(cartella);
        QVERIFY(tqbanca({"estrai", "--cartella", cartella, "--banca", "tq_p.bin"}).codice == 0); // statistics
        const QStringList base{"--cartella", cartella, "--banca", "tq_p.bin", "--csv"};
        const cEsitoStampa senza = tqbanca(QStringList{"storia"} + base);
        QCOMPARE(senza.codice, 0); // no test yet is no error: the table has its headings alone
        // The notice goes to standard error, and standard output keeps only the table.
        QVERIFY(senza.errori.startsWith("tqbanca: nessun test registrato: manca "));

        cDocumento banca;
        banca.LoadFromText(cartella + "/tq_p.bin");
        {
            // One training test with one answered question is recorded, so the history tables have
            // a row to show.
            cStoria s(cStoria::PercorsoPer("tq_p.bin"));
            cStoria::cTest t;
            t.banca = "tq_p.bin";
            t.inizio = QDateTime(QDate(2026, 3, 1), QTime(9, 30));
            t.modo = "allenamento";
            const auto q = banca.Quesiti()->Item(1);
            const qint64 id = s.NuovoTest(t, {{1, 1, ChiaveQuesito(*q), 1, 1, 0, {}}});
            cStoria::cRisposta r{id, 1, 1, ChiaveQuesito(*q), 1, 1, 1, "esatta", 4321, t.inizio.addSecs(5)};
            QVERIFY(s.Registra(r, 1, 0, 0));
            QVERIFY(s.Concludi(id, t.inizio.addSecs(6), 1, 0, 0));
        }
        const cEsitoStampa statistiche = tqbanca(QStringList{"statistiche"} + base);
        QCOMPARE(statistiche.codice, 0);
        bool bom = false, ok = false;
        // LeggiCsv reports through its pointers whether the bytes began with a byte order mark and
        // whether they parsed. Both must hold.
        QList<QStringList> righe = LeggiCsv(statistiche.byte, &bom, &ok);
        QVERIFY(bom && ok);
        // The heading row plus one row per question of the thirty-question bank.
        QCOMPARE(righe.size(), 31);
        QCOMPARE(righe[0][0], QString("Codice"));
        // Row 1 belongs to question 1, with gazette number 401, topic Aritmetica and its text.
        QCOMPARE(righe[1], (QStringList{"1", "401", "Aritmetica", domanda(1), "0", "0", "0", "no"}));
        // Question 29's <br> become newlines and its pre tags vanish, while the column spaces are
        // kept, because a CSV cell can hold line breaks.
        QCOMPARE(righe[29][3],
                 QString("Quale valore mostra la cella B2?\n     A       B\n1    uno     =A1+1\n2    "
                         "due     tre"));

        const cEsitoStampa test = tqbanca(QStringList{"storia"} + base);
        QCOMPARE(test.codice, 0);
        righe = LeggiCsv(test.byte, &bom, &ok);
        QVERIFY(bom && ok);
        QCOMPARE(righe.size(), 2);
        // Fields 2 to 4 of the test's row are its start, its end (the start plus the 6 seconds
        // given to Concludi) and its mode.
        QCOMPARE(righe[1].mid(2, 3),
                 (QStringList{"2026-03-01 09:30:00", "2026-03-01 09:30:06", "allenamento"}));
        const cEsitoStampa risposte = tqbanca(QStringList{"storia", "--risposte"} + base);
        QCOMPARE(risposte.codice, 0);
        righe = LeggiCsv(risposte.byte, &bom, &ok);
        QVERIFY(bom && ok);
        QCOMPARE(righe.size(), 2);
        // The answer row shows the outcome, the recorded 4321 written as "4,321" with a decimal
        // comma, and the time 5 seconds after the start.
        QCOMPARE(righe[1].mid(7, 3), (QStringList{"esatta", "4,321", "2026-03-01 09:30:05"}));

        // The plain output without --csv is as before.
        const cEsitoStampa semplice = tqbanca({"storia", "--cartella", cartella, "--banca", "tq_p.bin"});
        QCOMPARE(semplice.codice, 0);
        QVERIFY(!semplice.uscita.contains(';'));
        // The plain listing is tab-separated, with 15 fields on its first line and no semicolon
        // anywhere.
        QCOMPARE(semplice.uscita.split('\n', Qt::SkipEmptyParts).first().split('\t').size(), 15);

        for (const char* comando : {"statistiche", "storia"}) {
            // Standard output goes to /dev/full, where every write fails. Both commands must
            // report this and exit with 1 instead of 0.
            const cEsitoStampa pieno = tqbanca(QStringList{comando} + base, 0, "/dev/full");
            QCOMPARE(pieno.codice, 1);
            QVERIFY(pieno.errori.contains("tqbanca: impossibile scrivere l'uscita: "));
        }
    }

    // The review: each question with the answer given, the correct one and the explanation.
    void reviewOfATest() {
        const QString cartella = PercorsoProgramma(".");
        preparaCartella(cartella);
        gNomeFile = "tq_p.bin";
        cDocumento banca;
        banca.LoadFromText(cartella + "/tq_p.bin");
        qint64 id = 0;
        {
            cStoria s(cStoria::PercorsoPer("tq_p.bin"));
            cStoria::cTest t;
            t.banca = "tq_p.bin";
            t.inizio = QDateTime(QDate(2026, 3, 2), QTime(15, 5));
            t.modo = "esame";
            t.descrizioneArgomento = "Aritmetica";
            // chiave builds each stored key from the bank's question. Code 99 gets a key of its
            // own and is missing from the bank, so the review prints it as gone.
            auto chiave = [&](int codice) { return ChiaveQuesito(*banca.Quesiti()->Item(codice)); };
            // In the test the correct answers were at B, A, C (shuffled); the fourth question has gone.
            id = s.NuovoTest(t, {{1, 3, chiave(3), 1, 2, 0, {}},
                                 {2, 28, chiave(28), 2, 1, 0, {}},
                                 {3, 5, chiave(5), 1, 3, 0, {}},
                                 {4, 99, "0000gone", 1, 1, 0, {}}});
            // Question 1 is answered with B, its correct position, and question 2 with D where A
            // was correct. Questions 3 and 4 are never answered, which gives the 1 right, 1 wrong
            // and 2 not given of the summary.
            QVERIFY(s.Registra({id, 1, 3, chiave(3), 1, 2, 2, "esatta", 5000, t.inizio.addSecs(5)}, 1, 0, 3));
            QVERIFY(
                s.Registra({id, 2, 28, chiave(28), 2, 4, 1, "errata", 7000, t.inizio.addSecs(9)}, 1, 1, 2));
            QVERIFY(s.Concludi(id, t.inizio.addSecs(60), 1, 1, 2, 0.75, false));
        }
        QString errore;
        const auto documento = ModDocumentoStampa::Revisione(id, "Comune di Zuziza - 534 posti", errore);
        QVERIFY2(documento, qPrintable(errore));
        // toHtml shows the explanation's <u>4</u> drawn as an underlined span.
        QVERIFY(documento->toHtml().contains("text-decoration: underline;\">4</span>.")); // the bank's <u>
        const QString pdf = cartella + "/revisione.pdf";
        QVERIFY2(ModDocumentoStampa::ScriviPdf(*documento, pdf, errore), qPrintable(errore));
        // simplified joins the laid-out lines with single spaces, so each expected sentence may
        // cross a line break in the PDF.
        const QString t = testo(pdf).simplified();
        QVERIFY(t.contains("Revisione del test"));
        QVERIFY(t.contains("Svolto il 2 marzo 2026 alle 15:05 (simulazione d'esame). Argomento: Aritmetica"));
        // 1 right out of 4 questions gives 25%. The score 0.75 given to Concludi prints with a
        // decimal comma.
        QVERIFY(t.contains("Esatte 1, errate 1, non date 2 su 4 quesiti (25%)."));
        QVERIFY(t.contains("Punteggio: 0,75 - non superato"));
        QVERIFY(t.contains("1. " + domanda(3) +
                           " Risposta corretta (B): risposta giusta 3 Risposta data: B, esatta "
                           "Spiegazione: Perché 3 più uno fa 4."));
        // Question 28's timetable passage is printed in the review as well.
        QVERIFY(t.contains("Stazione 7.10 8.40"));
        QVERIFY(t.contains("Risposta corretta (A): risposta giusta 28 Risposta data: D, errata"));
        QVERIFY(t.contains("3. " + domanda(5) +
                           " Risposta corretta (C): risposta giusta 5 Risposta data: nessuna "
                           "risposta"));
        QVERIFY(t.contains("4. Il quesito (codice 99) non è più nella banca dati."));

        // An id one past the recorded test is not in the history, and the failure message names
        // it.
        QVERIFY(!ModDocumentoStampa::Revisione(id + 1, QString(), errore));
        QCOMPARE(errore, QStringLiteral("il test %1 non è nello storico").arg(id + 1));
        gNomeFile = "tq_altra.bin";
        // Another bank has no history, so the review fails, and it must not create a history file
        // for that bank.
        QVERIFY(!ModDocumentoStampa::Revisione(id, QString(), errore));
        QVERIFY(errore.startsWith("nessun test registrato: manca "));
        QVERIFY(!QFile::exists(cartella + "/tq_altra.storia.db"));
    }

    // Without a printer the review goes to the PDF file the user names; a test that is not there is told.
    void reviewWindowPrintsToPdf() {
        const QString cartella = PercorsoProgramma(".");
        preparaCartella(cartella);
        gNomeFile = "tq_p.bin";
        qint64 id = 0;
        {
            cStoria s(cStoria::PercorsoPer("tq_p.bin"));
            cStoria::cTest t;
            t.banca = "tq_p.bin";
            // A test with no questions is enough to print the review window's document.
            t.inizio = QDateTime::currentDateTime();
            t.modo = "allenamento";
            id = s.NuovoTest(t, {});
        }
        // The queued path has no extension, and the PDF is then read from rev.pdf, so ".pdf" is
        // added to the name chosen.
        m_ambiente->registro.file << cartella + "/rev";
        // nullptr stands for no parent window. StampaRevisione returns true here, and false below
        // for a test that is not in the history.
        QVERIFY(ModStampa::StampaRevisione(nullptr, id));
        QCOMPARE(m_ambiente->registro.richiesteFile.size(), 1);
        // The suggested file name carries the test's id, and the filter is given in its
        // pipe-separated form.
        QCOMPARE(m_ambiente->registro.richiesteFile[0].nomeFile,
                 QStringLiteral("revisione-test-%1.pdf").arg(id));
        QCOMPARE(m_ambiente->registro.richiesteFile[0].filtro, QString("Documento PDF (*.pdf)|*.pdf|"));
        QVERIFY(testo(cartella + "/rev.pdf").contains("Revisione del test"));
        QVERIFY(!ModStampa::StampaRevisione(nullptr, id + 5));
        // The failure is told to the user as a single message naming the missing id.
        QCOMPARE(m_ambiente->registro.Testi(),
                 QStringList{
                     QStringLiteral("La revisione non può essere stampata: il test %1 non è nello storico.")
                         .arg(id + 5)});
    }

    // The start screen's "Stampa...": the test of its settings, to the PDF file named.
    void startScreenPrintsItsDraw() {
        const QString cartella = PercorsoProgramma(".");
        preparaCartella(cartella);
        gNomeFileConcorso = "tq_p.bin";
        // TitoloEdizione joined with the description makes the heading checked on the first page.
        gDescrizioneConcorso = TitoloEdizione + " - Selezioni per diplomati";
        // QPointer becomes null if the form is destroyed, so the final check can tell a closed
        // start screen from one still shown.
        QPointer<frmStart> s = frmStart::Mostra();
        QVERIFY(QTest::qWaitForWindowExposed(s));
        m_ambiente->registro.file << cartella + "/stampato.pdf";
        QTest::mouseClick(s->findChild<QPushButton*>("cmdStampa"), Qt::LeftButton);
        // QTRY_COMPARE keeps processing events until the file is asked for, because the click's
        // work may finish after mouseClick returns.
        QTRY_COMPARE(m_ambiente->registro.richiesteFile.size(), 1);
        QVERIFY(m_ambiente->registro.richiesteFile[0].nomeFile.startsWith("test-"));
        const QString prima = testo(cartella + "/stampato.pdf", 1, 1).simplified();
        QVERIFY(prima.contains("Comune di Zuziza - 534 posti - Selezioni per diplomati"));
        // The first page holds question 1 and the last page the key, as with tqbanca stampa.
        QVERIFY(prima.contains("1. "));
        QVERIFY(testo(cartella + "/stampato.pdf").contains("Chiave delle risposte"));
        QVERIFY(!gQuesiti); // the printed draw is no running test
        QVERIFY(s && s->isVisible());
    }
};

// QTEST_MAIN makes a full application, because startScreenPrintsItsDraw opens a window.
QTEST_MAIN(TestStampa)
#include "tst_stampa.moc"
