// The question bank: records, lists, the bank document and the text encoding.
#include "aiuti.h"

#include "bank/cdocumento.h"
#include "bank/cfontetesti.h"
#include "bank/lettorerighe.h"
#include "bank/modencoding.h"
#include "common/casuale.h"
#include "common/errore.h"
#include "common/testo1252.h"

#include <QBuffer>
#include <QtTest>

using namespace Aiuti;

namespace {
// Builds encoded text by picking symbols out of ModEncoding::Alfabeto by position, so the test
// rows can name symbol values instead of spelling out encoded strings.
QByteArray simboli(std::initializer_list<int> valori) {
    QByteArray s;
    for (int v : valori)
        s += ModEncoding::Alfabeto[v];
    return s;
}

// Returns a fresh shared list in which every question gets the answers "a" to "e" in slots 1 to 5.
// The tests that move answer texts around check against these letters.
std::shared_ptr<cQuesiti> lista(std::initializer_list<std::array<int, 4>> quesiti) {
    // codice, gazzetta, difficolta, corretta
    auto l = std::make_shared<cQuesiti>();
    for (const auto& d : quesiti) {
        auto q = l->Add(d[0]);
        q->IDGazzetta = d[1];
        q->Difficolta = d[2];
        q->RispostaCorretta = d[3];
        for (int r = 1; r <= 5; ++r)
            q->SetRisposta(r, QByteArray(1, char('a' + r - 1)));
    }
    return l;
}

} // namespace

class TestBank : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls init before every test function and every data row, so each one starts the
    // random stream from the same seed and the shuffles repeat from run to run.
    void init() { ModCasuale::FissaSeme(12345); }

    // --- text encoding ---
    void decode_data() {
        QTest::addColumn<QByteArray>("codificato");
        QTest::addColumn<QByteArray>("chiaro");
        // Five symbols make one group that decodes to three bytes. Most rows below are built from
        // this one group.
        const QByteArray abc = simboli({3, 19, 24, 2, 6});
        QTest::newRow("abc") << abc << QByteArray("abc");
        QTest::newRow("lower case symbols") << abc.toLower() << QByteArray("abc");
        QTest::newRow("separators anywhere")
            << "-" + abc.left(2) + "--" + abc.mid(2) + "-" << QByteArray("abc");
        // Four extra symbols do not fill a group, so they add nothing to the result.
        QTest::newRow("incomplete group ignored") << abc + abc.left(4) << QByteArray("abc");
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // One byte is padded to a full three-byte group with spaces. That is why the expected text
        // is "x" followed by two spaces.
        QTest::newRow("one character") << ModEncoding::Encode("x") << QByteArray("x  ");
        // Left to us: an unknown symbol counts as 0 and keeps its group in place.
        QTest::newRow("unknown symbol is zero") << simboli({3, 19, 24, 2}) + "!" + abc
                                                << QByteArray("\x01"
                                                              "bc") +
                                                       "abc";
        // Adding 16 to the last symbol pushes the group's value past 24 bits. Decode drops the
        // high part and still yields "abc", while BenFormato rejects the same text in
        // encodeIsInverseOfDecode.
        QTest::newRow("group above 24 bits keeps its low bits")
            << simboli({3, 19, 24, 2, 6 + 16}) << QByteArray("abc");
    }
    void decode() {
        QFETCH(QByteArray, codificato);
        QFETCH(QByteArray, chiaro);
        QCOMPARE(ModEncoding::Decode(codificato), chiaro);
    }

    void encodeIsInverseOfDecode() {
        QByteArray tutti;
        for (int c = 0; c < 256; ++c)
            tutti += char(c);
        const QByteArray codificato = ModEncoding::Encode(tutti);
        // 256 bytes need 86 groups of three (86 × 3 = 258), and each group takes 5 symbols, so the
        // encoding is 430 symbols long.
        QCOMPARE(codificato.size(), 5 * 86);
        QVERIFY(ModEncoding::BenFormato(codificato));
        // The two bytes that pad 256 up to 258 come back as spaces at the end.
        QCOMPARE(ModEncoding::Decode(codificato), tutti + "  ");
        // Seven symbols leave an incomplete second group, which BenFormato rejects, although
        // Decode would ignore it.
        QVERIFY(!ModEncoding::BenFormato(codificato.left(7)));
        QVERIFY(!ModEncoding::BenFormato(simboli({3, 19, 24, 2, 6 + 16})));
    }

    // --- question ---
    void rispostaIndexOutOfRange() {
        cQuesito q;
        // Answer slots run from 1 to 5. Index 0, index 6 and the display accessor all throw
        // cErrore outside that range.
        QVERIFY_THROWS_EXCEPTION(cErrore, q.Risposta(0));
        QVERIFY_THROWS_EXCEPTION(cErrore, q.Risposta(6));
        QVERIFY_THROWS_EXCEPTION(cErrore, q.SetRisposta(6, "x"));
        QVERIFY_THROWS_EXCEPTION(cErrore, q.VisualRisposta(0));
        q.SetRisposta(5, "e");
        QCOMPARE(q.Risposta(5), QByteArray("e"));
    }

    void textsAreIndependentFields() {
        cQuesito q;
        q.SetRisposta(3, "tre");
        q.SetDescrizione("domanda");
        q.SetImmagine("1");
        q.SetDescrizione("d");
        // The value is read from slot 3 before the same slot is overwritten. The expected "tre!"
        // shows that the old text is not lost during the write.
        q.SetRisposta(3, q.Risposta(3) + "!"); // a text taken from the question itself
        QCOMPARE(q.Descrizione(), QByteArray("d"));
        QCOMPARE(q.Immagine(), QByteArray("1"));
        QCOMPARE(q.Risposta(3), QByteArray("tre!"));
        // An answer slot that was never set reads as an empty byte array.
        QCOMPARE(q.Risposta(2), QByteArray());
    }

    void cloneCarriesElevenMembers() {
        cDocumento doc;
        cQuesito q;
        q.Codice = 7;
        q.IDGazzetta = 1234;
        q.RispostaCorretta = 2;
        q.RispostaData = 3;
        q.Difficolta = 9;
        q.SetDescrizione("D");
        for (int r = 1; r <= 5; ++r)
            q.SetRisposta(r, QByteArray::number(r * 11));
        q.SetBrano("brano");
        q.SetHint("hint");
        q.SetArgomento(doc.Argomenti()->Add("T"));
        // The clone must match on the five numbers, the description and the five answers, which
        // are the members that Serial covers. The passage, hint and topic set above must not be
        // copied.
        const auto c = q.GetClone();
        QCOMPARE(c->Serial(), q.Serial());
        QCOMPARE(c->IDGazzetta, 1234);
        QCOMPARE(c->Risposta(5), QByteArray("55"));
        QCOMPARE(c->Brano(), QByteArray());
        QCOMPARE(c->Hint(), QByteArray());
        QVERIFY(!c->Argomento());
    }

    void serialLetSkipsWhatDoesNotConvert() {
        cQuesito q;
        q.Codice = 1;
        q.RispostaCorretta = 4;
        q.IDGazzetta = 99;
        // Serial pieces are separated by NUL bytes in this order: code, description, correct
        // answer, given answer, gazette. This text has only four pieces, so the gazette piece is
        // absent.
        const QByteArray s = QByteArray("x") + '\0' + "testo" + '\0' + "2a" + '\0' + "3";
        q.SetSerial(s);
        QCOMPARE(q.Codice, 1); // "x" does not convert
        QCOMPARE(q.Descrizione(), QByteArray("testo"));
        QCOMPARE(q.RispostaCorretta, 4); // "2a" does not convert
        QCOMPARE(q.RispostaData, 3);
        QCOMPARE(q.IDGazzetta, 99); // missing piece
    }

    void shuffleKeepsAnswersAttached_data() {
        QTest::addColumn<int>("numRisposte");
        QTest::addColumn<int>("corretta");
        QTest::addColumn<int>("data");
        QTest::addColumn<QByteArray>("terza");
        QTest::newRow("four answers") << 4 << 2 << 0 << QByteArray("C");
        QTest::newRow("five answers, answered") << 5 << 5 << 1 << QByteArray("C");
        // With a count above five, only the five existing slots are shuffled (n is clamped by qMin
        // below).
        QTest::newRow("count above five") << 9 << 3 << 4 << QByteArray("C");
        // An answer whose text is "-..-" must be moved and tracked like any other text.
        QTest::newRow("answer text is the marker") << 4 << 1 << 2 << QByteArray("-..-");
    }
    void shuffleKeepsAnswersAttached() {
        QFETCH(int, numRisposte);
        QFETCH(int, corretta);
        QFETCH(int, data);
        QFETCH(QByteArray, terza);
        const QList<QByteArray> testi = {"A", "B", terza, "D", "E"};
        QSet<QList<QByteArray>> ordini;
        // The seed is fixed only once per row, so the fifty rounds draw different numbers and
        // should produce more than one order.
        for (int giro = 0; giro < 50; ++giro) {
            cQuesito q;
            for (int r = 1; r <= 5; ++r)
                q.SetRisposta(r, testi[r - 1]);
            q.RispostaCorretta = corretta;
            q.RispostaData = data;
            q.ShuffleAnswers(numRisposte);
            const int n = qMin(numRisposte, 5);
            QList<QByteArray> dopo;
            for (int r = 1; r <= 5; ++r)
                dopo << q.Risposta(r);
            // Sorting both sides checks that the first n slots hold the same texts in some order.
            // Slots beyond n must stay exactly where they were.
            QList<QByteArray> primi = dopo.mid(0, n), attesi = testi.mid(0, n);
            std::sort(primi.begin(), primi.end());
            std::sort(attesi.begin(), attesi.end());
            QCOMPARE(primi, attesi);
            QCOMPARE(dopo.mid(n), testi.mid(n));
            // RispostaCorretta and RispostaData must follow their texts to the new slots. A given
            // answer of 0, meaning unanswered, must stay 0.
            QCOMPARE(q.Risposta(q.RispostaCorretta), testi[corretta - 1]);
            if (data == 0)
                QCOMPARE(q.RispostaData, 0);
            else
                QCOMPARE(q.Risposta(q.RispostaData), testi[data - 1]);
            ordini.insert(dopo);
        }
        QVERIFY(ordini.size() > 1);
    }

    void shuffleWithFewAnswersChangesNothing_data() {
        QTest::addColumn<int>("numRisposte");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -3;
        QTest::newRow("one") << 1;
    }
    void shuffleWithFewAnswersChangesNothing() {
        QFETCH(int, numRisposte);
        cQuesito q;
        for (int r = 1; r <= 5; ++r)
            q.SetRisposta(r, QByteArray(1, char('a' + r)));
        q.RispostaCorretta = 2;
        const QByteArray prima = q.Serial();
        q.ShuffleAnswers(numRisposte);
        // The whole Serial is compared, so with a count of zero, a negative count or one answer,
        // neither the texts nor the answer indexes may change.
        QCOMPARE(q.Serial(), prima);
    }

    // --- topics ---
    void topicsAreKeyedWithoutCase() {
        cArgomenti a;
        const auto t1 = a.Add("Diritto");
        // The second Add differs only in case and returns the existing topic, so codes are handed
        // out from 1 in the order of the first distinct names.
        const auto t2 = a.Add("DIRITTO");
        QCOMPARE(t1, t2);
        QCOMPARE(t1->Codice, 1);
        QCOMPARE(a.Count(), 1);
        QCOMPARE(a.Add("Logica")->Codice, 2);
        QCOMPARE(a.Item("logica")->Codice, 2);
        // SafeItem returns null for an unknown code or name, while Item throws cErrore for the
        // same misses.
        QVERIFY(!a.SafeItem(3));
        QVERIFY(!a.SafeItem("Storia"));
        QVERIFY_THROWS_EXCEPTION(cErrore, a.Item(0));
        QVERIFY_THROWS_EXCEPTION(cErrore, a.Item("Storia"));
    }

    // --- question lists ---
    void keyedAccess() {
        auto l = lista({{5, 1, 1, 1}, {9, 2, 1, 1}});
        QVERIFY(!l->ItemByCodice(6));
        QCOMPARE(l->ItemByCodice(9)->IDGazzetta, 2);
        // The text key is "cod" followed by the code in plain decimal. So "cod05" matches nothing,
        // and a negative code gives a key such as "cod-4".
        QCOMPARE(l->Item("cod5")->IDGazzetta, 1);
        // Item with an integer is a position counted from 1, not a code; position 3 is past the
        // end of this two-item list.
        QCOMPARE(l->Item(2)->Codice, 9);
        QVERIFY_THROWS_EXCEPTION(cErrore, l->Item(3));
        QVERIFY_THROWS_EXCEPTION(cErrore, l->Item("cod05"));
        QVERIFY_THROWS_EXCEPTION(cErrore, l->Item("cod6"));
        auto negativo = l->Add(-4);
        QCOMPARE(l->Item("cod-4"), negativo);
    }

    void duplicateCodeLeavesListUnchanged() {
        auto l = lista({{5, 1, 1, 1}, {9, 2, 1, 1}});
        const auto altro = std::make_shared<cQuesito>();
        altro->Codice = 5;
        // Both Add and AddObject refuse a code already present. The checks that follow show the
        // list keeps its order and the original question with code 5.
        QVERIFY_THROWS_EXCEPTION(cErrore, l->Add(9));
        QVERIFY_THROWS_EXCEPTION(cErrore, l->AddObject(altro));
        QCOMPARE(Codici(*l), (QList<qint32>{5, 9}));
        QCOMPARE(l->ItemByCodice(5)->IDGazzetta, 1);
        // A derived list refuses duplicates just the same.
        auto derivata = l->GetFirstN(2);
        QVERIFY_THROWS_EXCEPTION(cErrore, derivata->AddObject(l->Item(1)));
        QCOMPARE(derivata->Count(), 2);
    }

    void packedAnswers() {
        auto l = lista({{1, 1, 1, 1}, {2, 2, 1, 4}, {3, 3, 1, 2}, {4, 4, 1, 5}});
        l->Item(2)->RispostaData = 3;
        // Each question gives one digit in list order, and 0 means unanswered. Only question 2 has
        // a given answer (3), hence "0300".
        QCOMPARE(l->RisposteDate(), QString("0300"));
        QCOMPARE(l->RisposteCorrette(), QString("1425"));
        QCOMPARE(l->NumRisposteEsatte(), 0);
        l->SetRisposteDate("1040");
        // After "1040", only question 1 has a given answer equal to its correct one (1 = 1).
        // Question 3 gave 4 against a correct 2.
        QCOMPARE(l->NumRisposteEsatte(), 1);
        QCOMPARE(cQuesiti().RisposteDate(), QString());
        QCOMPARE(cQuesiti().NumRisposteEsatte(), 0);
        // A question without a correct answer (a damaged line) is not right when left unanswered.
        auto senza = lista({{1, 1, 1, 0}});
        // A correct answer of 0 with a given answer of 0 must not count as a match.
        QCOMPARE(senza->NumRisposteEsatte(), 0);
    }

    void packedAnswersRejectBadText_data() {
        QTest::addColumn<QString>("testo");
        QTest::newRow("too short") << "12";
        QTest::newRow("not a digit") << "12x4";
    }
    void packedAnswersRejectBadText() {
        QFETCH(QString, testo);
        auto l = lista({{1, 1, 1, 1}, {2, 2, 1, 4}, {3, 3, 1, 2}, {4, 4, 1, 5}});
        QVERIFY_THROWS_EXCEPTION(cErrore, l->SetRisposteDate(testo));
        // In both rows the digits 1 and 2 are stored before the bad input is found: "12" runs out
        // of digits, and "12x4" stops at 'x'. The remaining questions keep 0, which gives "1200".
        QCOMPARE(l->RisposteDate(), QString("1200")); // the questions before it are set
    }

    void correctAnswersFix() {
        auto l = lista({{1, 1, 1, 4}, {2, 2, 1, 4}, {3, 3, 1, 2}});
        l->Item(1)->RispostaData = 1;
        l->Item(3)->RispostaData = 2;
        // The fix text names the new correct slot for each question. For question 1 the old
        // correct text "d" is swapped into slot 2 and "b" goes to slot 4. Question 3 already has 2
        // as its correct slot, so its texts stay put.
        l->SetRisposteCorretteFix("222");
        const auto q1 = l->Item(1), q2 = l->Item(2);
        QCOMPARE(q1->RispostaCorretta, 2);
        QCOMPARE(q1->Risposta(2), QByteArray("d"));
        QCOMPARE(q1->Risposta(4), QByteArray("b"));
        // Question 2 has RispostaData 0, so the fix leaves both its key and its texts as they
        // were.
        QCOMPARE(q2->RispostaCorretta, 4); // not answered: left alone
        QCOMPARE(q2->Risposta(2), QByteArray("b"));
        QCOMPARE(l->Item(3)->Risposta(2), QByteArray("b"));
    }

    void derivedLists() {
        cDocumento doc, altro;
        auto l = lista({{1, 3, 1, 1}, {2, 5, 9, 1}, {3, 6, 2, 1}, {4, 7, 1, 1}, {5, 8, 3, 1}});
        const auto t = doc.Argomenti()->Add("T");
        l->Item(2)->SetArgomento(t);
        l->Item(4)->SetArgomento(t);
        QCOMPARE(Codici(*l->GetFirstN(3)), (QList<qint32>{1, 2, 3}));
        // Asking for more questions than the list holds returns all of them, and asking for 0
        // returns an empty list.
        QCOMPARE(Codici(*l->GetFirstN(10)), (QList<qint32>{1, 2, 3, 4, 5}));
        QCOMPARE(l->GetFirstN(0)->Count(), 0);
        // Question 2, the only one with difficulty 9, is the one dropped.
        QCOMPARE(Codici(*l->EliminaQuesitiAnnullati()), (QList<qint32>{1, 3, 4, 5}));
        // Question 2 has gazette 5 but is not in either range. An upper bound of 0 lets question 5
        // (gazette 8) in, while an upper bound of 7 keeps gazette 7 and drops gazette 8.
        QCOMPARE(Codici(*l->GetRangeGazzetta(5, 0)), (QList<qint32>{3, 4, 5}));
        QCOMPARE(Codici(*l->GetRangeGazzetta(5, 7)), (QList<qint32>{3, 4}));
        QCOMPARE(Codici(*l->FilterByArgomento(t.get())), (QList<qint32>{2, 4})); // annulled kept
        // A topic with the same name from a different document matches nothing, so the filter
        // compares topic objects, not names.
        QCOMPARE(l->FilterByArgomento(altro.Argomenti()->Add("T").get())->Count(), 0);
        // Derived lists hold the very questions, and answer keyed look-ups.
        const auto d = l->GetRangeGazzetta(5, 0);
        QCOMPARE(d->ItemByCodice(4), l->Item(4));
        // Item 1 of the range is question 3 of the source list. The change shows through the
        // source because both lists hold the same object.
        d->Item(1)->RispostaData = 2;
        QCOMPARE(l->Item(3)->RispostaData, 2);
        QCOMPARE(d->Item("cod5"), l->Item(5));
        QCOMPARE(cQuesiti().EliminaQuesitiAnnullati()->Count(), 0);
    }

    // --- bank document ---
    void loadFromText() {
        cCartellaProva cartella;
        const QString banca = cartella.Percorso("b.bin");
        QByteArray dati =
            Banca({"AM:Logica", "AM:LOGICA", "AM:Diritto", "R1:orfana", "QI:10,1,2,3", "QD:prima",
                   "QD:seconda", "R1:uno", "R2:due", "R3:tre", "R4:quattro", "QI:11,2"});
        // The lower-case "qd:" tag does not set question 2's description, and the unknown "XX:"
        // line is skipped. "QI:12,7,99999999999,2" carries a topic code that does not exist and a
        // difficulty too large for 32 bits.
        dati += "\r\nqd:minuscolo\r\nXX:ignota\r\nQI:12,7,99999999999,2\r\nQD:\r\nQI:13,2,1,1\r\n" +
                RigaBanca("HI:", "spiega");
        QVERIFY(ScriviFile(banca, dati));
        cDocumento doc;
        doc.LoadFromText(banca);
        QCOMPARE(doc.Argomenti()->Count(), 2);
        const auto& q = *doc.Quesiti();
        // Questions get the codes 1 to 4 in file order, whatever gazette number their QI line
        // carries.
        QCOMPARE(Codici(q), (QList<qint32>{1, 2, 3, 4}));
        QCOMPARE(q.Item(1)->IDGazzetta, 10);
        QCOMPARE(q.Item(1)->Argomento()->Descrizione, QString("Logica"));
        // Of two QD lines for one question, the later one is kept.
        QCOMPARE(q.Item(1)->VisualDescrizione(), QString("seconda"));
        QCOMPARE(q.Item(1)->VisualRisposta(1), QString("uno"));
        QCOMPARE(q.Item(1)->VisualRisposta(4), QString("quattro"));
        // A QI line with only a gazette and a topic leaves difficulty and correct answer at 0.
        QCOMPARE(q.Item(2)->Difficolta, 0); // only two fields
        QCOMPARE(q.Item(2)->RispostaCorretta, 0);
        QCOMPARE(q.Item(2)->Argomento()->Codice, 2);
        QCOMPARE(q.Item(2)->Descrizione(), QByteArray());
        QVERIFY(!q.Item(3)->Argomento());   // topic 7 does not exist
        QCOMPARE(q.Item(3)->Difficolta, 0); // beyond 32 bits
        QCOMPARE(q.Item(3)->RispostaCorretta, 2);
        QCOMPARE(q.Item(4)->VisualHint(), QString("spiega")); // last line without line end
        // The bank has no NR line, and the answer count here is 4.
        QCOMPARE(doc.NumRisposte(), 4);
    }

    // The bank copied over, or saved in place by an editor, while it is loaded: the loaded questions
    // keep the texts of the answers being scored, whether this program or another one writes it (a
    // writer elsewhere waits for the bytes to be made private, it is not turned away).
    void bankRewrittenInPlaceAfterLoading_data() {
        QTest::addColumn<bool>("piuCorta");
        QTest::addColumn<bool>("altroProgramma");
        QTest::newRow("another bank of the same size") << false << false;
        QTest::newRow("an empty file") << true << false;
        QTest::newRow("copied over by another program") << false << true;
        QTest::newRow("emptied by another program") << true << true;
    }
    void bankRewrittenInPlaceAfterLoading() {
        QFETCH(bool, piuCorta);
        QFETCH(bool, altroProgramma);
        cCartellaProva cartella;
        const QString banca = cartella.Percorso("b.bin");
        QVERIFY(ScriviFile(banca,
                           Banca({"AM:A", "QI:1,1,1,2", "QD:Domanda giusta", "R1:sbagliata", "R2:giusta"})));
        const QByteArray altra =
            piuCorta ? QByteArray()
                     : Banca({"AM:B", "QI:1,1,1,1", "QD:Altra domanda", "R1:altro testo", "R2:diverso"});
        cDocumento doc;
        doc.LoadFromText(banca);
        if (altroProgramma) {
            const QString sorgente = cartella.Percorso("altra.bin");
            QVERIFY(ScriviFile(sorgente, altra));
            // The return code is checked before anything else, so a failed copy cannot pass for a
            // rewrite.
            const Aiuti::cEseguito cp = Aiuti::Esegui("cp", {sorgente, banca}); // cp writes in place
            QCOMPARE(cp.codice, 0);
        } else {
            QFile f(banca); // in place: the same file, truncated and written again
            QVERIFY(f.open(QIODevice::ReadWrite | QIODevice::Truncate));
            f.write(altra);
            f.close();
        }
        QFile scritta(banca);
        QVERIFY(scritta.open(QIODevice::ReadOnly));
        // Reading the file back confirms it now holds the new bytes. Without this check, the texts
        // asserted below could pass without any rewrite having happened.
        QCOMPARE(scritta.readAll(), altra);
        const auto q = doc.Quesiti()->Item(1);
        QCOMPARE(q->VisualDescrizione(), QString("Domanda giusta"));
        QCOMPARE(q->VisualRisposta(q->RispostaCorretta), QString("giusta"));
        QCOMPARE(q->VisualRisposta(1), QString("sbagliata"));
    }

    // Where the system lends its cached pages, the first writer makes them private; a file nobody
    // writes stays shared, and two loads of one file each keep their own bytes.
    void bankBytesSharedUntilWritten() {
        cCartellaProva cartella;
        const QString banca = cartella.Percorso("b.bin");
        const QByteArray prima = Banca({"AM:A", "QI:1,1,1,1", "QD:prima", "R1:a"});
        QVERIFY(ScriviFile(banca, prima));
        cFonteTesti uno(banca), due(banca);
        // Condivisa reports whether the loaded bytes are still shared with the file. When they
        // were copied from the start there is nothing left to observe, so the test is skipped.
        if (!uno.Condivisa()) QSKIP("no read lease on this file system: the bytes were copied at once");
        QVERIFY(due.Condivisa());
        const QByteArray dopo = Banca({"AM:B", "QI:1,1,1,1", "QD:dopo", "R1:b"});
        QVERIFY(ScriviFile(banca, dopo));
        // Rewriting the file must make both earlier loads private while each keeps the old
        // contents.
        QVERIFY(!uno.Condivisa());
        QVERIFY(!due.Condivisa());
        QCOMPARE(uno.Dati().toByteArray(), prima);
        QCOMPARE(due.Dati().toByteArray(), prima);
        // A load made after the rewrite sees the new bytes and starts out shared again.
        cFonteTesti tre(banca);
        QVERIFY(tre.Condivisa());
        QCOMPARE(tre.Dati().toByteArray(), dopo);
    }

    void loadAcceptsEveryLineEnd_data() {
        QTest::addColumn<QByteArray>("fine");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("LF") << QByteArray("\n");
        QTest::newRow("CR") << QByteArray("\r");
    }
    void loadAcceptsEveryLineEnd() {
        QFETCH(QByteArray, fine);
        cCartellaProva cartella;
        QByteArray dati = Banca({"AM:A", "NR:5", "QI:1,1,1,5", "QD:domanda", "R5:e"});
        // Every CR LF written by Banca is replaced with the row's line end, so one bank is read
        // under all three conventions.
        dati.replace("\r\n", fine);
        QVERIFY(ScriviFile(cartella.Percorso("b.bin"), dati));
        cDocumento doc;
        doc.LoadFromText(cartella.Percorso("b.bin"));
        // The "NR:5" line sets the document's answer count, and that makes slot 5 a real answer.
        QCOMPARE(doc.NumRisposte(), 5);
        QCOMPARE(doc.Quesiti()->Count(), 1);
        QCOMPARE(doc.Quesiti()->Item(1)->VisualRisposta(5), QString("e"));
    }

    void lineReaderAcrossBlocks() {
        QByteArray dati = "uno\r\ndue\r" + QByteArray(40, 'x') + "\n\rtre";
        QBuffer b(&dati);
        b.open(QIODevice::ReadOnly);
        // With 4-byte blocks, the 40 'x' characters cross many blocks. The LF followed by a CR is
        // two separate line ends, which produces the empty fourth line.
        cLettoreRighe lettore(b, 4); // lines longer than a block, a CR LF split between blocks
        QStringList righe;
        QByteArrayView r;
        while (lettore.Prossima(r))
            righe << QString::fromLatin1(r);
        QCOMPARE(righe, (QStringList{"uno", "due", QString(40, 'x'), "", "tre"}));
        // NumeroRiga counts the last line even though it has no line end.
        QCOMPARE(lettore.NumeroRiga(), 5);
    }

    void missingBankIsEmpty() {
        cDocumento doc;
        doc.SetNumRisposte(5);
        doc.LoadFromText("/nonexistent/tq_d.bin");
        QCOMPARE(doc.Quesiti()->Count(), 0);
        QCOMPARE(doc.Argomenti()->Count(), 0);
        // Loading a missing file leaves both lists empty and sets the answer count back to 4,
        // replacing the 5 set just before.
        QCOMPARE(doc.NumRisposte(), 4);
        doc.LoadArgomentiFromText("nonexistent.bin");
        QCOMPARE(doc.Argomenti()->Count(), 0);
    }

    void topicsOnlyFromLeadingBlock() {
        cCartellaProva cartella;
        QVERIFY(ScriviFile(cartella.Percorso("b.bin"), Banca({"AM:Uno", "AM:Due", "QI:1,1,1,1", "AM:Tre"})));
        cDocumento tutto, argomenti;
        tutto.LoadFromText(cartella.Percorso("b.bin"));
        // Given only the file name, LoadArgomentiFromText still reads the bank written in the test
        // folder above.
        argomenti.LoadArgomentiFromText("b.bin");
        QCOMPARE(tutto.Argomenti()->Count(), 3);
        // The topics-only load stops at the first QI line, so "AM:Tre" after it is counted only by
        // the full load.
        QCOMPARE(argomenti.Argomenti()->Count(), 2);
        QCOMPARE(argomenti.Quesiti()->Count(), 0);
    }

    void rangePerTopicTakesFirstRun() {
        cCartellaProva cartella;
        QVERIFY(ScriviFile(
            cartella.Percorso("b.bin"),
            Banca({"AM:A", "AM:B", "AM:C", "QI:201,1,1,1", "QI:202,1,1,1", "QI:203,2,1,1", "QI:204,1,1,1"})));
        cDocumento doc;
        doc.LoadFromText(cartella.Percorso("b.bin"));
        qint32 primo = -1, ultimo = -1;
        // The range is given in gazette numbers. For topic 1 it covers only the first unbroken run
        // (201 and 202); gazette 204 comes after a question of topic 2 and is left out.
        doc.GetRangePerArgomento(doc.Argomenti()->Item(1).get(), primo, ultimo);
        QCOMPARE(primo, 201);
        QCOMPARE(ultimo, 202);
        doc.GetRangePerArgomento(doc.Argomenti()->Item(3).get(), primo, ultimo);
        // A topic with no questions gives 0 for both ends.
        QCOMPARE(primo, 0);
        QCOMPARE(ultimo, 0);
    }

    void bankShuffleUsesItsAnswerCount() {
        cCartellaProva cartella;
        QVERIFY(ScriviFile(cartella.Percorso("b.bin"),
                           Banca({"AM:A", "NR:5", "QI:1,1,1,5", "R1:a", "R2:b", "R3:c", "R4:d", "R5:e"})));
        cDocumento doc;
        doc.LoadFromText(cartella.Percorso("b.bin"));
        bool mossa = false;
        // With five answers, slot 5 can be drawn, so the correct answer leaves slot 5 within a few
        // tries. The fixed seed makes the number of tries the same on every run.
        for (int i = 0; i < 20 && !mossa; ++i) {
            doc.Quesiti()->ShuffleAnswers();
            mossa = doc.Quesiti()->Item(1)->RispostaCorretta != 5;
        }
        QVERIFY(mossa); // E takes part with five answers
        auto derivata = doc.Quesiti()->GetFirstN(1);
        const QByteArray prima = derivata->Item(1)->Serial();
        // With no answer count, the derived list's shuffle must leave the question's whole Serial
        // unchanged.
        derivata->ShuffleAnswers(); // a derived list has no answer count
        QCOMPARE(derivata->Item(1)->Serial(), prima);
    }

    // --- display texts ---
    void displayTextsOfWindows1252() {
        cQuesito q;
        // The text is Windows-1252 bytes, encoded the same way the bank stores them.
        q.SetDescrizione(ModEncoding::Encode("  Perch\xe9 \x93tre\x94 punti\x85 costa 5 \x80?  "));
        q.SetRisposta(1, ModEncoding::Encode("<u>citt\xe0</u>&nbsp;&nbsp;ok"));
        q.SetBrano(ModEncoding::Encode("a    b<br>c"));
        // The display text is trimmed, and the typographic quotes, the ellipsis, the accented
        // letter and the euro sign become the UTF-8 forms shown.
        QCOMPARE(q.VisualDescrizione(), QString::fromUtf8("Perché \"tre\" punti... costa 5 €?"));
        QCOMPARE(q.VisualDescrizioneSaveSpaces(), QString::fromUtf8("Perché \"tre\" punti... costa 5 €?"));
        // Underline tags become double angle brackets, and each &nbsp; becomes a plain space that
        // is kept as typed.
        QCOMPARE(q.VisualRisposta(1), QString::fromUtf8("<<città>>  ok"));
        // A run of spaces shrinks to one and <br> becomes CR LF. A note that was never set
        // displays as an empty string.
        QCOMPARE(q.VisualBrano(), QString("a b\r\nc"));
        QCOMPARE(q.VisualNote(), QString());
    }
};

// The tests run without a GUI application object.
QTEST_GUILESS_MAIN(TestBank)
#include "tst_bank.moc"
