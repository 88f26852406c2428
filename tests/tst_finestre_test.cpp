// The test window and its feedback and reference windows, driven as a candidate would.
#include "aiuti.h"
#include "aiutiui.h"

#include "bank/cdocumento.h"
#include "bank/modencoding.h"
#include "common/cartella.h"
#include "common/casuale.h"
#include "compose/estrazione.h"
#include "session/frmmain.h"
#include "session/frmmessage.h"
#include "state/crecordbase.h"
#include "state/modglobal.h"

#include <QAccessible>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QtEndian>
#include <QtTest>

using namespace Aiuti;
using namespace ModGlobal;

namespace {
// Q1 gazette 11 topic 1, B right, explanation. Q2 gazette 12 topic 2, C right, passage.
// Q3 gazette 13 annulled, A right. Q4 gazette 14 topic 3, D right, a table. Q5 gazette 15, A right,
// preformatted, picture.
QByteArray bancaProva(int risposte) {
    // Three topics, named by the questions' topic numbers 1 to 3.
    QStringList r{"AM:Logica", "AM:Diritto", "AM:Informatica"};
    // The NR line is written only for counts other than 4, so the default bank has none.
    if (risposte != 4) r << QStringLiteral("NR:%1").arg(risposte);
    // Adds one question: its QI fields, text, extra lines, then one answer line per answer. Each
    // answer text is the first two characters of qi, then "risposta", then its number. For qi
    // "11,1,1,2" and a = 2 this gives "R2:11 risposta 2", the text lbRisposta(1) shows.
    auto quesito = [&](const QString& qi, const QString& qd, const QStringList& altro) {
        r << "QI:" + qi << "QD:" + qd << altro;
        for (int a = 1; a <= risposte; ++a)
            r << QStringLiteral("R%1:%2 risposta %1").arg(a).arg(qi.left(2));
    };
    // The last QI field is the right answer's number: 2 here, which is B.
    quesito("11,1,1,2", "Uno?", {"HI:spiega uno"});
    quesito("12,2,2,3", "Due?", {"LE:brano due"});
    // The third field is 9 only for this question, the annulled one.
    quesito("13,2,9,1", "Tre?", {"NO:annullato"});
    // A passage holding a table. referenceWindows expects its F5 button to be hidden, and
    // tableAndPreformattedQuestions reads it into lvTabella.
    quesito("14,3,3,4", "Quanto?", {"LE:<p>Guarda</p><table border=1><tr><td>x<td>y<tr><td>1<td>2</table>"});
    quesito("15,3,1,1", "<pre>1  2<br>3  4</pre>", {"IM:1"});
    return Banca(r);
}

// Reads all five ints of a record. Index 0 is views, 2 right answers, 3 wrong answers, and 4 the
// mark: 2 marked, 1 unmarked, 0 never set. A record past the end of the file, or a missing file,
// reads as five zeros.
QList<qint32> record(qint32 codice) {
    const QByteArray b = LeggiFile(PercorsoProgramma("tq_d.bin.rec"));
    QList<qint32> v;
    for (int i = 0; i < 5; ++i)
        v << (b.size() >= codice * 20 ? qFromLittleEndian<qint32>(b.constData() + (codice - 1) * 20 + 4 * i)
                                      : 0);
    return v;
}

QString testo(QWidget* f, const char* nome) {
    auto* l = f->findChild<QLabel*>(QLatin1String(nome));
    // A missing label gives a text naming it, so the comparison fails with that name instead of
    // dereferencing null.
    return l ? l->text() : QStringLiteral("<%1 missing>").arg(QLatin1String(nome));
}

QColor sfondoDi(QWidget* w) {
    // The background the tests compare is the Window role of the widget's palette.
    return w->palette().color(QPalette::Window);
}
} // namespace

class TestFinestreTest : public QObject {
    Q_OBJECT

    std::unique_ptr<cCartellaProva> m_cartella;
    std::unique_ptr<cRegistroFinestre> m_registro;
    // A QPointer, because the window deletes itself when the test ends and the tests check that it
    // became null. Deleting it in cleanup is then deleting null.
    QPointer<frmMain> m_finestra;

    // The bank is written and the order, count and first code are set before EstraiQuesiti draws
    // gQuesiti, and only then is the window built. A count of 0 takes every question: apri(-1)
    // gives "su 5 totali". The default order keeps bank order, as the codes 11 then 12 in the
    // tests show.
    frmMain* apri(int ordine = -1, int numero = 0, int risposte = 4) {
        ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva(risposte));
        gNomeFile = "tq_d.bin";
        gOrdine = ordine;
        gNumero = numero;
        gIDIniziale = 1;
        ModFunzioni::EstraiQuesiti();
        m_finestra = new frmMain;
        m_finestra->show();
        return m_finestra;
    }

    void tasto(Qt::Key k) { QTest::keyClick(m_finestra, k); }

private slots:
    // Themes are built before gTema picks theme 1. The fixed seed makes draws repeat between runs.
    // Unmixed answers keep B as question 1's right answer, and a resume position of -1 starts from
    // the beginning, unlike resumedTestCountsNoExtraView.
    void init() {
        ModGlobal::Azzera();
        ModThemes::CostruisciTemi();
        m_cartella = std::make_unique<cCartellaProva>();
        m_registro = std::make_unique<cRegistroFinestre>();
        ModCasuale::FissaSeme(3);
        gDontMixAnswers = true;
        gRecordErrors = true;
        gPosizioneRipresa = -1;
        gTema = gTemi.Item(1);
    }
    void cleanup() {
        delete m_finestra;
        m_registro.reset();
        m_cartella.reset();
        ModGlobal::Azzera();
    }

    // With one question, a right answer goes straight to the feedback dialog, then to the summary,
    // and then the window closes.
    void oneQuestionToTheSummary() {
        apri(-1, 1);
        QCOMPARE(m_finestra->windowTitle(),
                 QString::fromUtf8("tormiquestquiz - Comune di Zuziza - 534 posti"));
        QCOMPARE(testo(m_finestra, "lbNumero"), QString("Quesito n.1 su 1 totali - (codice 11)"));
        QCOMPARE(testo(m_finestra, "lbContaRisposte"), QString("Risposte esatte: 0 su 0"));
        // The label still shows 0 while the record already counts this view, so it shows the views
        // before this showing.
        QCOMPARE(testo(m_finestra, "lbnVisual"), QString("0"));
        QCOMPARE(testo(m_finestra, "lbDifficolta"), QString("facile"));
        QCOMPARE(testo(m_finestra, "lbArgomento"), QString("Logica"));
        QCOMPARE(testo(m_finestra, "lbRisposta(1)"), QString("11 risposta 2"));
        tasto(Qt::Key_B);
        QCOMPARE(m_registro->dialoghi.size(), 1);
        QCOMPARE(m_registro->dialoghi[0].titolo, QString("Esito risposta"));
        QCOMPARE(m_registro->dialoghi[0].testi.mid(0, 2), (QStringList{"Risposta esatta!", ""}));
        QCOMPARE(m_registro->messaggi.size(), 1);
        QCOMPARE(m_registro->messaggi[0].titolo, QString("tormiquestquiz"));
        QCOMPARE(m_registro->messaggi[0].icona, ModFinestre::Icona::Avviso);
        // 1 right out of 1 question gives 100%.
        QCOMPARE(m_registro->messaggi[0].testo, QString("  TEST COMPLETATO!\r\n\r\nSono stati indovinati 1 "
                                                        "quesiti, pari al 100% delle 1 domande totali."));
        // The window closes only after the summary, so the check waits for the QPointer to clear.
        QTRY_VERIFY(m_finestra.isNull());
        // Closing the test clears the question list, bank document, record base and theme.
        QVERIFY(!gQuesiti && !gDocumento && !gRecordBase && !gTema);
        QCOMPARE(record(1), (QList<qint32>{1, 0, 1, 0, 0}));
        const QByteArray log = LeggiFile(PercorsoProgramma("tq_d.log"));
        // One CRLF-ended line: DOM:, some text, then the question's code and 1 for a right answer.
        QVERIFY2(
            QRegularExpression("^DOM:[^|\\r\\n]+\\|1\\|1\\r\\n$").match(QString::fromLatin1(log)).hasMatch(),
            log);
    }

    void wrongAnswerFeedbackAndRecord_data() {
        QTest::addColumn<bool>("registraErrori");
        QTest::addColumn<QList<qint32>>("atteso");
        // With errors recorded, a wrong answer counts 1 wrong and sets the mark to 2. Without
        // them, neither the wrong count nor the mark is written, and only the view counts.
        QTest::newRow("wrong answers recorded") << true << QList<qint32>{1, 0, 0, 1, 2};
        QTest::newRow("wrong answers not recorded") << false << QList<qint32>{1, 0, 0, 0, 0};
    }
    void wrongAnswerFeedbackAndRecord() {
        QFETCH(bool, registraErrori);
        QFETCH(QList<qint32>, atteso);
        gRecordErrors = registraErrori;
        QColor banda;
        // The hook runs while each feedback dialog is open, so banda holds that dialog's band
        // colour: red for wrong, pale green for right.
        m_registro->suDialogo = [&](QDialog& d) { banda = sfondoDi(d.findChild<QWidget*>("picBand")); };
        apri(-1, 2);
        tasto(Qt::Key_A);
        QCOMPARE(m_registro->dialoghi[0].testi.mid(0, 2),
                 (QStringList{"Risposta errata!", QString::fromUtf8("La risposta corretta è la 'B'")}));
        QCOMPARE(banda, QColor(255, 32, 32));
        QCOMPARE(record(1), atteso);
        tasto(Qt::Key_C); // right: the mark is never cleared by a right answer
        QCOMPARE(banda, QColor(192, 255, 192));
        QCOMPARE(record(2), (QList<qint32>{1, 0, 1, 0, 0}));
        QTRY_VERIFY(m_finestra.isNull());
        const QStringList log =
            QString::fromLatin1(LeggiFile(PercorsoProgramma("tq_d.log"))).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(log.size(), 2);
        // Each line ends with the question's code and 1 or 0 for a right or wrong answer.
        QVERIFY(log[0].endsWith("|1|0") && log[1].endsWith("|2|1"));
    }

    void putOffTheOnlyQuestion() {
        apri(-1, 1);
        // Putting off the only question shows it again instead of reaching the summary.
        m_finestra->findChild<QPushButton*>("cmdRispDopo")->click();
        QCOMPARE(testo(m_finestra, "lbNumero"), QString("Quesito n.1 su 1 totali - (codice 11)"));
        QCOMPARE(testo(m_finestra, "lbnVisual"), QString("1"));
        // Shown twice, so two views.
        QCOMPARE(record(1)[0], 2);
        QVERIFY(m_registro->messaggi.isEmpty());
    }

    void putOffPastTheEnd() {
        // Gazette order leaves out the annulled question 13, so four remain.
        apri(ModFunzioni::OrdineGazzetta); // 11, 12, 14, 15: the annulled one is left out
        tasto(Qt::Key_B);
        QCOMPARE(testo(m_finestra, "lbContaRisposte"), QString("Risposte esatte: 1 su 1  (100%)"));
        tasto(Qt::Key_F3);
        // A put-off counts as given: 1 right out of 2 gives 50%, and 1 out of 3 gives 33%,
        // truncated from 33.3.
        QCOMPARE(testo(m_finestra, "lbContaRisposte"), QString("Risposte esatte: 1 su 2  (50%)"));
        tasto(Qt::Key_F3);
        QCOMPARE(testo(m_finestra, "lbContaRisposte"), QString("Risposte esatte: 1 su 3  (33%)"));
        tasto(Qt::Key_F3); // past the end: back to the first unanswered one
        // Past the last question, F3 returns to question 12, the first one not answered right, and
        // the count reaches 1 of 4, 25%.
        QCOMPARE(testo(m_finestra, "lbNumero"), QString("Quesito n.2 su 4 totali - (codice 12)"));
        QCOMPARE(testo(m_finestra, "lbContaRisposte"), QString("Risposte esatte: 1 su 4  (25%)"));
        QCOMPARE(record(2)[0], 2);
    }

    // A key or a click that arrives while F3 pauses is swallowed: F3 then A quickly, as a user types.
    void inputDuringThePutOffPause_data() {
        QTest::addColumn<int>("numero");
        QTest::addColumn<bool>("clic");
        QTest::newRow("last question, key") << 1 << false;
        QTest::newRow("last question, click") << 1 << true;
        QTest::newRow("another question, key") << 2 << false;
    }
    // The key or the clicks are posted before F3, so they are still queued when F3's pause runs.
    // The test then checks that none of them answered anything.
    void inputDuringThePutOffPause() {
        QFETCH(int, numero);
        QFETCH(bool, clic);
        apri(-1, numero);
        if (clic) {
            // The posted press and release carry local and global positions. The release reports
            // no button held, as a real release does.
            QWidget* box = m_finestra->findChild<QWidget*>("picBoxRisposta(0)");
            const QPointF dove(10, 10);
            for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                QCoreApplication::postEvent(
                    box, new QMouseEvent(t, dove, box->mapToGlobal(dove), Qt::LeftButton,
                                         t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                         Qt::NoModifier));
        } else {
            QCoreApplication::postEvent(m_finestra,
                                        new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
            QCoreApplication::postEvent(m_finestra,
                                        new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, "a"));
        }
        tasto(Qt::Key_F3);
        // Delivers anything still queued after F3 returns.
        QCoreApplication::processEvents();
        QVERIFY(m_finestra);
        QVERIFY(m_finestra->isVisible());
        QVERIFY(m_registro->dialoghi.isEmpty()); // no feedback window: nothing was answered
        QVERIFY(m_registro->messaggi.isEmpty()); // no summary
        // One "0" per question, meaning no answer was given to any.
        QCOMPARE(gQuesiti->RisposteDate(), QString(numero, u'0'));
        QCOMPARE(testo(m_finestra, "lbNumero"),
                 QStringLiteral("Quesito n.%1 su %1 totali - (codice 1%1)").arg(numero));
        // Question 11 is seen twice only when F3 shows it again.
        QCOMPARE(record(1)[0], numero == 1 ? 2 : 1);
        tasto(Qt::Key_A); // the window still answers afterwards
        QCOMPARE(m_registro->dialoghi.size(), 1);
    }

    void keysAndClicksOnTheAnswers() {
        apri(-1, 0, 4);
        // With four answers there is no E, so the test stays at position 1 and no feedback opens.
        tasto(Qt::Key_E); // four answers: E is ignored
        QCOMPARE(m_finestra->Test().Posizione, 1);
        QVERIFY(m_registro->dialoghi.isEmpty());
        QTest::keyClick(m_finestra, Qt::Key_D, Qt::ShiftModifier); // any modifiers
        // Shift does not stop the key from answering: D is answer 4.
        QCOMPARE(gQuesiti->Item(1)->RispostaData, 4);
        // A four-answer bank shows four boxes: box E is not drawn and takes no click.
        QVERIFY(m_finestra->findChild<QWidget*>("picBoxRisposta(4)")->isHidden());
        QVERIFY(!m_finestra->findChild<QWidget*>("picBoxRisposta(3)")->isHidden());
        QTest::mouseClick(m_finestra->findChild<QLabel*>("lbRisposta(4)"), Qt::LeftButton);
        // Box indexes count from 0 and answers from 1. The hidden fifth label gives no answer, and
        // label 2 below gives answer 3, C.
        QCOMPARE(gQuesiti->Item(2)->RispostaData, 0);
        QCOMPARE(m_registro->dialoghi.size(), 1);
        QTest::mouseClick(m_finestra->findChild<QLabel*>("lbRisposta(2)"), Qt::LeftButton);
        QCOMPARE(gQuesiti->Item(2)->RispostaData, 3);
        // Answering question 12 moves to the annulled question 13, which shows its message.
        QCOMPARE(m_registro->messaggi.size(), 1); // question 3 is annulled
        QTest::mouseClick(m_finestra->findChild<QWidget*>("picRispSide(0)"), Qt::LeftButton, {},
                          QPoint(40, 20));
        // A click on the side part of box A answers the annulled question 13 with A.
        QCOMPARE(gQuesiti->Item(3)->RispostaData, 1);
    }

    // Every side button has its key: F4 the wrong-mark, F6 the correct answer, Ctrl+S the session, F1
    // the list of keys, Esc ends the test once the user says so.
    void keysForEveryButton() {
        apri(-1);
        QCOMPARE(m_finestra->findChild<QWidget*>("cmdSalva")->toolTip(), QString("Ctrl+S"));
        // F4 sets the mark to 2 and a second F4 clears it to 1.
        tasto(Qt::Key_F4);
        QCOMPARE(record(1)[4], 2);
        QCOMPARE(testo(m_finestra, "lbDaRipetere"),
                 QString::fromUtf8("Questa domanda è contrassegnata come \"ERRATA\"."));
        tasto(Qt::Key_F4);
        QCOMPARE(record(1)[4], 1);
        tasto(Qt::Key_F6);
        QCOMPARE(m_registro->Testi(),
                 QStringList{QString::fromUtf8("La risposta corretta per questa domanda è la 'B'.")});
        QTest::keyClick(m_finestra, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(m_registro->richiesteFile.size(), 1);
        QCOMPARE(m_registro->richiesteFile[0].titolo, QString("Registra sessione"));
        tasto(Qt::Key_F1);
        QCOMPARE(m_registro->dialoghi.size(), 1);
        QCOMPARE(m_registro->dialoghi[0].nome, QString("frmTasti"));
        QVERIFY(m_registro->dialoghi[0].testi.contains("Ctrl+S"));
        // With nothing queued, the confirmation gets No, the window stays, and no question has
        // been answered.
        tasto(Qt::Key_Escape); // answered No
        QCOMPARE(m_registro->Testi().last(), QString("Vuoi davvero interrompere il test?"));
        QCOMPARE(m_registro->messaggi.last().predefinito, ModFinestre::Risposta::No);
        QVERIFY(m_finestra && m_finestra->isVisible());
        QCOMPARE(gQuesiti->RisposteDate(), QString("00000"));
        m_registro->risposte << ModFinestre::Risposta::Si;
        tasto(Qt::Key_Escape);
        QTRY_VERIFY(!m_finestra);
    }

    // Tab reaches the side buttons and Space presses the one with the focus.
    void tabAndSpacePressAButton() {
        apri(-1);
        // The window must be active before focus and key events reach it.
        m_finestra->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_finestra));
        auto* dopo = m_finestra->findChild<QWidget*>("cmdRispDopo");
        dopo->setFocus(Qt::TabFocusReason);
        QVERIFY(dopo->hasFocus());
        // Space presses the focused put-off button, which moves to question 12.
        QTest::keyClick(dopo, Qt::Key_Space);
        QCOMPARE(testo(m_finestra, "lbNumero"), QString("Quesito n.2 su 5 totali - (codice 12)"));
    }

    // What a screen reader finds: each answer box a button named with its letter and text, which
    // can be pressed; no empty label in the wrong-mark panel.
    void screenReaderNamesAndActions() {
        apri(-1);
        QWidget* b = m_finestra->findChild<QWidget*>("picBoxRisposta(1)");
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(b);
        QVERIFY(i);
        QCOMPARE(i->role(), QAccessible::Button);
        QCOMPARE(i->text(QAccessible::Name), QString("Risposta B: 11 risposta 2"));
        QVERIFY(i->actionInterface());
        QCOMPARE(i->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
        // Every label visible inside the window must have text, so a screen reader finds no empty
        // label; the failure names the label.
        for (QLabel* l : m_finestra->findChildren<QLabel*>())
            if (l->isVisibleTo(m_finestra)) QVERIFY2(!l->text().isEmpty(), qPrintable(l->objectName()));
        QVERIFY(m_finestra->findChild<QLabel*>("lbDaRipetere")->isHidden());
        // Pressing through the accessibility interface answers B (2) like a click and opens the
        // feedback.
        i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(gQuesiti->Item(1)->RispostaData, 2);
        QCOMPARE(m_registro->dialoghi.size(), 1);
    }

    void fiveAnswersTakeKeyE() {
        // Five answers make the bank carry an NR:5 line, and E answers 5.
        apri(-1, 0, 5);
        tasto(Qt::Key_E);
        QCOMPARE(gQuesiti->Item(1)->RispostaData, 5);
    }

    void referenceWindows() {
        apri(ModFunzioni::OrdineGazzetta);
        auto* leggi = m_finestra->findChild<QPushButton*>("cmdLeggiBrano");
        QVERIFY(!leggi->isHidden());
        QCOMPARE(leggi->text(), QString("F5 - Spiegazione"));
        tasto(Qt::Key_F5);
        QCOMPARE(m_registro->dialoghi.last().titolo, QString("Spiegazione"));
        // The explanation window ends the hint with a blank line, as frmBrano does when it joins
        // hint and passage.
        QVERIFY(m_registro->dialoghi.last().testi.contains("spiega uno\n\n"));
        // Answering question 11 moves to 12, which has a passage, so the button's label changes.
        tasto(Qt::Key_B);
        QCOMPARE(leggi->text(), QString("F5 - Leggi Brano"));
        tasto(Qt::Key_F5);
        QCOMPARE(m_registro->dialoghi.last().titolo, QString("Brano"));
        QVERIFY(m_registro->dialoghi.last().testi.contains("brano due"));
        tasto(Qt::Key_C);
        // Question 14's passage holds a table, so the button is hidden and F5 opens nothing.
        QVERIFY(leggi->isHidden()); // a table passage
        const int prima = int(m_registro->dialoghi.size());
        tasto(Qt::Key_F5);
        QCOMPARE(m_registro->dialoghi.size(), prima);
        // Question 14 was shown once, and opening the reference windows did not add to its views.
        QCOMPARE(record(4)[0], 1); // statistics untouched by the reference windows
    }

    void tableAndPreformattedQuestions() {
        apri(ModFunzioni::OrdineGazzetta);
        tasto(Qt::Key_F3);
        // From 11, two put-offs reach 14 in gazette order.
        tasto(Qt::Key_F3); // question 14: a table
        auto* tabella = m_finestra->findChild<QTreeWidget*>("lvTabella");
        QVERIFY(!tabella->isHidden());
        // The label shows the passage text without its table, and the question text goes to
        // txtDomandaParte2.
        QCOMPARE(testo(m_finestra, "lbQuesito"), QString("Guarda"));
        QCOMPARE(m_finestra->findChild<QPlainTextEdit*>("txtDomandaParte2")->toPlainText(),
                 QString("Quanto?"));
        QCOMPARE(tabella->topLevelItemCount(), 2);
        QCOMPARE(tabella->columnCount(), 2);
        QCOMPARE(tabella->topLevelItem(1)->text(1), QString("2"));
        // The first row and the first column are bold, and the other cells are not.
        QVERIFY(tabella->topLevelItem(0)->font(1).bold());
        QVERIFY(tabella->topLevelItem(1)->font(0).bold());
        QVERIFY(!tabella->topLevelItem(1)->font(1).bold());
        // Both sides pass through pixels and back to twips, so pixel rounding cannot make an exact
        // 3030 fail.
        QCOMPARE(ModFinestre::Twips(tabella->width()), ModFinestre::Twips(ModFinestre::Px(3030)));
        tasto(Qt::Key_F3); // question 15: preformatted
        QVERIFY(tabella->isHidden());
        auto* quesito = m_finestra->findChild<QLabel*>("lbQuesito");
        // The preformatted question keeps its double spaces, turns <br> into a newline, and uses a
        // fixed-width font.
        QCOMPARE(quesito->text(), QString("1  2\n3  4"));
        QCOMPARE(quesito->font().family(), QString("Lucida Console"));
        QCOMPARE(m_finestra->findChild<QPushButton*>("cmdLeggiBrano")->text(), QString("F5 - Immagine"));
    }

    void annulledQuestionEveryTime() {
        apri(-1, 3);
        tasto(Qt::Key_B);
        tasto(Qt::Key_C);
        // B answers 11 and C answers 12, so the annulled question 13 shows its message once.
        QCOMPARE(m_registro->messaggi.size(), 1);
        QCOMPARE(m_registro->messaggi[0].titolo, QString("Quesito annullato"));
        QCOMPARE(m_registro->messaggi[0].icona, ModFinestre::Icona::Informazione);
        QVERIFY(m_registro->messaggi[0].testo.startsWith(
            QString::fromUtf8("Il quesito attualmente visualizzato è stato ufficialmente annullato.\r\n")));
        // F3 on the last question shows 13 again, and the message appears again.
        tasto(Qt::Key_F3);
        QCOMPARE(m_registro->messaggi.size(), 2);
    }

    void correctAnswerAndWrongMark() {
        apri(-1, 2);
        m_finestra->findChild<QPushButton*>("cmdRispostaCorretta")->click();
        QCOMPARE(m_registro->Testi(),
                 QStringList{QString::fromUtf8("La risposta corretta per questa domanda è la 'B'.")});
        QCOMPARE(m_registro->messaggi[0].titolo, QString("tormiquestquiz"));
        auto* segna = m_finestra->findChild<QPushButton*>("cmdAddRipetere");
        QCOMPARE(segna->text(), QString("Clicca qui per contrassegnare questo quesito come \"ERRATO\""));
        QCOMPARE(testo(m_finestra, "lbDaRipetere"), QString());
        segna->click();
        QCOMPARE(record(1)[4], 2);
        QCOMPARE(testo(m_finestra, "lbDaRipetere"),
                 QString::fromUtf8("Questa domanda è contrassegnata come \"ERRATA\"."));
        QCOMPARE(segna->text(), QString("Clicca qui per rimuoverla dalla lista"));
        segna->click();
        QCOMPARE(record(1)[4], 1);
        // Marking and unmarking change only the mark: one view, no right or wrong answers.
        QCOMPARE(record(1)[0], 1); // nothing else changes
        QCOMPARE(record(1)[2] + record(1)[3], 0);
    }

    void timeOutOnce() {
        gMinuti = 1;
        apri(-1, 2);
        auto* tempo = m_finestra->findChild<QLabel*>("lbTempo");
        QVERIFY(!tempo->isHidden());
        QCOMPARE(tempo->text(), QString("00:01:00"));
        auto* timer = m_finestra->findChild<QTimer*>("timCountDown");
        QVERIFY(timer->isActive());
        // A 1 ms interval lets the one-minute countdown run out quickly.
        timer->setInterval(1);
        QTRY_COMPARE(m_registro->messaggi.size(), 1);
        QCOMPARE(m_registro->messaggi[0].testo, QString("\r\n!!! TEMPO SCADUTO !!!\r\n \r\n"));
        QCOMPARE(m_registro->messaggi[0].titolo, QString("Attenzione!"));
        QCOMPARE(m_registro->messaggi[0].icona, ModFinestre::Icona::Errore);
        QCOMPARE(tempo->text(), QString("00:00:00"));
        QVERIFY(!timer->isActive());
        // The wait lets further ticks come due, to show that no second timeout message appears.
        QTest::qWait(20);
        QCOMPARE(m_registro->messaggi.size(), 1);
        tasto(Qt::Key_B); // the test goes on
        // After the timeout an answer still moves on to position 2.
        QCOMPARE(m_finestra->Test().Posizione, 2);
    }

    void noTimeLimitHidesTheTime() {
        apri(-1, 2);
        QVERIFY(m_finestra->findChild<QLabel*>("lbTempo")->isHidden());
        QVERIFY(m_finestra->findChild<QLabel*>("lbHdrTempo")->isHidden());
        QVERIFY(!m_finestra->findChild<QTimer*>("timCountDown")->isActive());
    }

    void resumedTestCountsNoExtraView() {
        QVERIFY(ScriviFile(PercorsoProgramma("tq_d.bin"), bancaProva(4)));
        gNomeFile = "tq_d.bin";
        gOrdine = ModFunzioni::OrdineGazzetta;
        gIDIniziale = 1;
        // Gazette order gives 11, 12, 14, 15. The first two are given answers, and 2 is counted
        // right.
        ModFunzioni::EstraiQuesiti(); // 11, 12, 14, 15
        gQuesiti->Item(1)->RispostaData = 2;
        gQuesiti->Item(2)->RispostaData = 3;
        gPosizioneRipresa = 3; // saved at position 4
        gRisposteEsatte = 2;
        m_finestra = new frmMain;
        m_finestra->show();
        // Position 3 counts from 0, so the window opens at question 4 of 4.
        QCOMPARE(testo(m_finestra, "lbNumero"), QString("Quesito n.4 su 4 totali - (codice 15)"));
        // 2 right out of 3 answered gives 66%, truncated.
        QCOMPARE(testo(m_finestra, "lbContaRisposte"), QString("Risposte esatte: 2 su 3  (66%)"));
        // Resuming counts one view for question 14, passed on the way, and none yet for 15.
        QCOMPARE(record(4)[0], 1); // the first unanswered question was shown on the way
        QCOMPARE(record(5)[0], 0);
    }

    void themes_data() {
        QTest::addColumn<int>("tema");
        QTest::addColumn<QColor>("fondo");
        QTest::addColumn<QColor>("domanda");
        QTest::addColumn<QColor>("visualizzazioni");
        QTest::addColumn<QColor>("rispostaCorretta");
        // Each row gives the window background, the question text, the views header text and the
        // correct-answer button colour for a theme index.
        QTest::newRow("default") << 1 << QColor(0, 0, 128) << QColor(255, 255, 255) << QColor(255, 255, 128)
                                 << QColor(255, 128, 255);
        QTest::newRow("bright") << 2 << QColor(255, 255, 255) << QColor(0, 0, 0) << QColor(128, 128, 64)
                                << QColor(255, 171, 255);
        QTest::newRow("dark") << 3 << QColor(0, 0, 0) << QColor(224, 224, 224) << QColor(255, 255, 128)
                              << QColor(255, 128, 255);
    }
    void themes() {
        QFETCH(int, tema);
        QFETCH(QColor, fondo);
        QFETCH(QColor, domanda);
        QFETCH(QColor, visualizzazioni);
        QFETCH(QColor, rispostaCorretta);
        gTema = gTemi.Item(tema);
        apri(-1, 2);
        QCOMPARE(sfondoDi(m_finestra), fondo);
        QCOMPARE(m_finestra->findChild<QLabel*>("lbQuesito")->palette().color(QPalette::WindowText), domanda);
        QCOMPARE(m_finestra->findChild<QLabel*>("lbhdrVisual")->palette().color(QPalette::WindowText),
                 visualizzazioni);
        QCOMPARE(
            m_finestra->findChild<QPushButton*>("cmdRispostaCorretta")->palette().color(QPalette::Button),
            rispostaCorretta);
    }

    // The answer given stays highlighted under the feedback; the next question shows without it, in
    // the same change as its texts (never the new texts with the old highlight).
    void nextQuestionWithoutTheOldHighlight() {
        apri(-1, 2);
        auto* boxA = m_finestra->findChild<QWidget*>("picBoxRisposta(0)");
        QColor sotto;
        m_registro->suDialogo = [&](QDialog&) { sotto = sfondoDi(boxA); };
        tasto(Qt::Key_A);
        // While the feedback for A is open, box A keeps the chosen colour.
        QCOMPARE(sotto, QColor(192, 255, 255));
        QCOMPARE(testo(m_finestra, "lbNumero"), QString("Quesito n.2 su 2 totali - (codice 12)"));
        // Once question 12 shows, box A is back to the plain colour.
        QCOMPARE(sfondoDi(boxA), QColor(255, 224, 192));
    }

    void highlightFollowsTheMouse() {
        apri(-1, 2);
        auto* boxB = m_finestra->findChild<QWidget*>("picBoxRisposta(1)");
        auto* boxA = m_finestra->findChild<QWidget*>("picBoxRisposta(0)");
        QCursor::setPos(boxB->mapToGlobal(boxB->rect().center()));
        // Some platforms ignore QCursor::setPos, and then the hover cannot be tested.
        if (QCursor::pos() != boxB->mapToGlobal(boxB->rect().center()))
            QSKIP("this platform does not move the cursor");
        // The hovered box turns green and the others stay plain.
        QTRY_COMPARE(sfondoDi(boxB), QColor(160, 255, 160));
        QCOMPARE(sfondoDi(boxA), QColor(255, 224, 192));
        auto* corretta = m_finestra->findChild<QWidget*>("cmdRispostaCorretta");
        QCursor::setPos(corretta->mapToGlobal(corretta->rect().center()));
        // With the mouse over the correct-answer button, box B, the right answer, takes the chosen
        // colour.
        QTRY_COMPARE(sfondoDi(boxB), QColor(192, 255, 255)); // B is the right answer: shown as chosen
        QCOMPARE(sfondoDi(boxA), QColor(255, 224, 192));
    }

    void pictureWindowSizing_data() {
        QTest::addColumn<int>("larghezzaTwips");
        QTest::addColumn<int>("finestraTwips");
        // Each row gives a picture width and the window width expected, both in twips; width 0
        // writes no picture.
        QTest::newRow("narrow picture") << 1000 << 2040;
        QTest::newRow("wide picture") << 3000 << 3240;
        QTest::newRow("missing picture") << 0 << 4320;
    }
    void pictureWindowSizing() {
        QFETCH(int, larghezzaTwips);
        QFETCH(int, finestraTwips);
        // The picture window looks for the picture under img in the program folder, in a file
        // named after the gazette number 77.
        QDir(CartellaProgramma()).mkdir("img");
        auto q = std::make_shared<cQuesito>();
        q->IDGazzetta = 77;
        if (larghezzaTwips > 0) {
            QImage img(ModFinestre::Px(larghezzaTwips), 50, QImage::Format_RGB32);
            img.fill(Qt::blue);
            QVERIFY(img.save(PercorsoProgramma("img/dom77.png"), "PNG"));
            // The file is named .gif but holds PNG bytes.
            QVERIFY(QFile::rename(PercorsoProgramma("img/dom77.png"), PercorsoProgramma("img/dom77.gif")));
        }
        // Built straight from the question, with no test window around it.
        frmImmagineDyn f(q);
        QCOMPARE(ModFinestre::Twips(f.width()), ModFinestre::Twips(ModFinestre::Px(finestraTwips)));
        QCOMPARE(f.windowTitle(), QString("Immagine"));
    }

    void passageAndExplanationTogether() {
        auto q = std::make_shared<cQuesito>();
        // The setters take encoded text, so the strings pass through ModEncoding::Encode.
        q->SetHint(ModEncoding::Encode("la spiegazione"));
        q->SetBrano(ModEncoding::Encode("il brano<br>a capo"));
        frmBrano f(q);
        QCOMPARE(f.windowTitle(), QString("Brano"));
        QCOMPARE(f.findChild<QPlainTextEdit*>("txtTesto")->toPlainText(),
                 QString("la spiegazione\n\nil brano\na capo"));
    }
};

// QTEST_MAIN builds the application and runs each private slot between init and cleanup.
QTEST_MAIN(TestFinestreTest)
#include "tst_finestre_test.moc"
