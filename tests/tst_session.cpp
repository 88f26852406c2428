// The test session's core: display text conversion.
#include "bank/cquesito.h"
#include "bank/modvisualfix.h"
#include "session/ctestincorso.h"
#include "session/layout.h"

#include <QtTest>

class TestSession : public QObject {
    Q_OBJECT

private slots:
    // Each row gives VisualFix a stored text and the conservaSpazi flag, and states the display
    // text expected. Underline tags become << and >> marks. Named entities become characters or
    // words whatever their letter case. Runs of spaces shrink to one unless the flag is set.
    void visualFix_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("conservaSpazi");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("five spaces collapse") << "a     b" << false << "a b";
        QTest::newRow("five spaces kept") << "a     b" << true << "a     b";
        QTest::newRow("underline any case") << "<U>x</U> <u>y</u>" << false << "<<x>> <<y>>";
        QTest::newRow("entity in capitals") << "&ALPHA; e &Beta;" << false << "alfa e beta";
        // "&amp;amp;" gives "&amp;": entities are decoded in one pass, so the "amp;" left after
        // decoding is not read again. The next row shows the same for "&lt;".
        QTest::newRow("amp once only") << "&amp;amp;" << false << "&amp;";
        QTest::newRow("amp then lt stays") << "&amp;lt;" << false << "&lt;";
        // An underline tag that only appears once "&lt;" and "&gt;" are decoded stays a tag and is
        // not turned into marks.
        QTest::newRow("escaped underline stays a tag") << "&lt;u&gt;x" << false << "<u>x";
        QTest::newRow("ellipsis") << QString(QChar(0x2026)) << false << "...";
        // The two real spaces collapse to one, yet each &nbsp; still yields a space, so
        // "a&nbsp;&nbsp;b  c" keeps two spaces between a and b.
        QTest::newRow("nbsp after collapse") << "a&nbsp;&nbsp;b  c" << false << "a  b c";
        // "<br>" becomes CR LF, and the single spaces on either side of it survive.
        QTest::newRow("line break keeps spaces") << "a <br> b" << false << "a \r\n b";
        QTest::newRow("curly quotes") << QString::fromUtf8("“sì”") << false << QString::fromUtf8("\"sì\"");
        QTest::newRow("symbols") << "&euro;&pound;&sect;&deg;&plusmn;&times;&divide;&sup2;" << false
                                 << QString::fromUtf8("€£§°±×÷²");
        // Symbols with no character of their own come out as bracketed words or ASCII sequences.
        // &#36; and &#64; are numeric references.
        QTest::newRow("words") << "&pi;&infin;&le;&ge;&ne;&rarr;&#36;&#64;" << false
                               << "[pi][infinito]<=>=<>-->$@";
        QTest::newRow("other markup passes") << "<pre>x</pre><p>y</p><table border=1><tr><td>" << false
                                             << "<pre>x</pre><p>y</p><table border=1><tr><td>";
        // Only the entity is read without regard to case: "&Nbsp;" still becomes a space, while
        // the letters outside it keep their mixed case.
        QTest::newRow("case kept outside entities") << "MaIuScOlE &Nbsp;x" << false << "MaIuScOlE  x";
    }
    void visualFix() {
        QFETCH(QString, testo);
        QFETCH(bool, conservaSpazi);
        QFETCH(QString, atteso);
        QCOMPARE(ModVisualFix::VisualFix(testo, conservaSpazi), atteso);
    }

    // The rich text of the windows and sheets that can underline: the stored underline drawn, the rest
    // shown as written.
    void comeHtml_data() {
        // The stored text goes through VisualFix first. ComeHtml then turns the marks back into
        // <u> tags and escapes everything else, so a literal "&" or "<i>" is shown rather than
        // read as markup.
        QTest::addColumn<QString>("memorizzato");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("a word underlined") << "Sinonimo di <u>ostico</u>:"
                                           << "Sinonimo di <u>ostico</u>:";
        QTest::newRow("two, and escaped text") << "<u>a</u> & <U>b</U> <i>"
                                               << "<u>a</u> &amp; <u>b</u> &lt;i&gt;";
        // "&lt;&lt;" decodes to "<<", which looks like a mark. With no closing ">>" it is escaped
        // back, and the empty pair in the next row is not drawn either.
        QTest::newRow("a shift stays") << "x &lt;&lt; 2"
                                       << "x &lt;&lt; 2";
        QTest::newRow("empty quotes stay") << "&lt;&lt;&gt;&gt;"
                                           << "&lt;&lt;&gt;&gt;";
        // A mark pair that spans a line break is not drawn: the CR LF from <br> goes back to <br>,
        // while the marks stay escaped.
        QTest::newRow("not across a line") << "<u>uno<br>due</u>"
                                           << "&lt;&lt;uno<br>due&gt;&gt;";
        QTest::newRow("lines kept") << "a<br>b"
                                    << "a<br>b";
    }
    void comeHtml() {
        QFETCH(QString, memorizzato);
        QFETCH(QString, atteso);
        QCOMPARE(ModVisualFix::ComeHtml(ModVisualFix::VisualFix(memorizzato, false)), atteso);
    }

    // --- layout arithmetic ---
    void layoutWithDesignSizes() {
        // Disponi takes the form's size, here 15000 by 10000, and returns one rectangle per
        // control. The expected rectangles read as left, top, width, height.
        const auto d = ModLayout::Disponi(15000, 10000);
        QCOMPARE(d.picSide, (cRettangolo{300, 0, 1800, 10000}));
        // picErrata starts at 5000, half of the 10000 height, and its height is the constant
        // ModLayout exposes.
        QCOMPARE(d.picErrata, (cRettangolo{300, 5000, 1800, ModLayout::AltezzaErrataDisegno}));
        QCOMPARE(d.picTop, (cRettangolo{0, 30, 15000, 435}));
        QCOMPARE(d.lbQuesito, (cRettangolo{2400, 720, 12300, 2970}));
        QCOMPARE(d.cmdRispostaCorretta, (cRettangolo{0, 7000, 1800, 1035}));
        for (int i = 0; i < 5; ++i) // the boxes start at 3750, one every 915
            QCOMPARE(d.picBoxRisposta[i], (cRettangolo{2700, 3750 + 915 * i, 11700, 885}));
        // Each box is 885 high, which leaves 30 between boxes, so the fifth starts at 3750 + 4 *
        // 915 = 7410. The first label sits inside its box, 720 from the left and 30 from the top,
        // with 90 kept free at right and bottom: 10890 by 765.
        QCOMPARE(d.lbRisposta[0], (cRettangolo{720, 30, 11700 - 720 - 90, 885 - 30 - 90}));
    }

    void fontSizes_data() {
        QTest::addColumn<int>("larghezza");
        QTest::addColumn<int>("lunghezza");
        QTest::addColumn<int>("argomento");
        QTest::addColumn<int>("domanda");
        QTest::addColumn<int>("testo");
        // Caratteri picks the question and text sizes from screen width, text length and topic. At
        // width 1280 the question size steps from 12 to 11, 10 and 9 as the length reaches 301,
        // 501 and 721, while the text size stays 10.
        QTest::newRow("wide, short") << 1280 << 100 << 2 << 12 << 10;
        QTest::newRow("wide, 301 characters") << 1280 << 301 << 2 << 11 << 10;
        QTest::newRow("wide, 501 characters") << 1280 << 501 << 2 << 10 << 10;
        QTest::newRow("wide, 721 characters") << 1280 << 721 << 2 << 9 << 10;
        // At width 1100 the text size is 9, and 721 characters give 8, one below the wide screen's
        // 9.
        QTest::newRow("narrow, 721 characters stops at 8") << 1100 << 721 << 2 << 8 << 9;
        // Topic 1 fixes the question at 26 even for a long text on a narrow screen. Topics 4, 5
        // and 6 have sizes of their own whatever the length.
        QTest::newRow("topic 1 always 26") << 1000 << 900 << 1 << 26 << 9;
        QTest::newRow("topic 4") << 1280 << 900 << 4 << 14 << 10;
        QTest::newRow("topic 5") << 1280 << 10 << 5 << 13 << 10;
        QTest::newRow("topic 6") << 1280 << 10 << 6 << 14 << 10;
        // A width of 0 still yields sizes: the same pair as a wide screen with a short text.
        QTest::newRow("no screen") << 0 << 10 << 3 << 12 << 10;
    }
    void fontSizes() {
        QFETCH(int, larghezza);
        QFETCH(int, lunghezza);
        QFETCH(int, argomento);
        QFETCH(int, domanda);
        QFETCH(int, testo);
        const auto c = ModLayout::Caratteri(larghezza, lunghezza, argomento);
        QCOMPARE(c.domanda, domanda);
        QCOMPARE(c.testo, testo);
    }

    void answerSizes_data() {
        QTest::addColumn<int>("larghezza");
        QTest::addColumn<int>("lunghezza");
        QTest::addColumn<int>("punti");
        // DimensioneRisposta treats 1000 as narrow and 1001 as wide. Past 200 characters the size
        // drops by 2 on either side, 10 to 8 and 11 to 9.
        QTest::newRow("narrow") << 1000 << 200 << 10;
        QTest::newRow("narrow, long") << 1000 << 201 << 8;
        QTest::newRow("wide") << 1001 << 200 << 11;
        QTest::newRow("wide, long") << 1920 << 201 << 9;
    }
    void answerSizes() {
        QFETCH(int, larghezza);
        QFETCH(int, lunghezza);
        QFETCH(int, punti);
        QCOMPARE(ModLayout::DimensioneRisposta(larghezza, lunghezza), punti);
    }

    void smallScreen() {
        // The cut is at 750: 749 counts as small, 750 does not.
        QVERIFY(ModLayout::SchermoPiccolo(600));
        QVERIFY(ModLayout::SchermoPiccolo(749));
        QVERIFY(!ModLayout::SchermoPiccolo(750));
    }

    void tableParser_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<int>("righe");
        QTest::addColumn<int>("larghezza");
        QTest::addColumn<int>("altezza");
        // Rows close at the next <tr> or at </table>, with or without </tr>, and the text around
        // the table is ignored. With 4 columns and 3 rows, 5830 by 660 fits 230 plus 1400 per
        // column and 30 plus 210 per row. The same sums give 1630 by 30 below with one column and
        // no rows.
        QTest::newRow("3 x 4")
            << "<p>Q</p><table border=1><tr><td>a<td>b<td>c<td>d</tr><tr><td>1<td>2<td>3<td>4"
               "<tr><td>5</td><td>6<td>7<td>8</table>dopo"
            << 3 << 5830 << 660;
        // Only lower-case tags are recognised, so this table yields no rows.
        QTest::newRow("tags in capitals give no rows")
            << "<TABLE border=1><TR><TD>a</TABLE>" << 0 << 230 + 1400 << 30;
        QTest::newRow("no table") << "<p>solo testo</p>" << 0 << 1630 << 30;
        QTest::newRow("empty table") << "<table border=1></table>" << 0 << 1630 << 30;
    }
    void tableParser() {
        QFETCH(QString, testo);
        QFETCH(int, righe);
        QFETCH(int, larghezza);
        QFETCH(int, altezza);
        const auto t = ModLayout::AnalizzaTabella(testo);
        QCOMPARE(int(t.righe.size()), righe);
        QCOMPARE(t.Larghezza(), larghezza);
        QCOMPARE(t.Altezza(), altezza);
        if (righe == 3) {
            QCOMPARE(t.righe[0], (QStringList{"a", "b", "c", "d"}));
            QCOMPARE(t.righe[2], (QStringList{"5", "6", "7", "8"}));
        }
    }

    void darkStatistics() {
        using namespace ModLayout;
        // Scurisci roughly halves each channel, e.g. 255 to 128, 129 to 64 and 1 to 0. Schiarisci
        // raises 128 to 171 and leaves 255 as it is.
        QCOMPARE(Scurisci(RGB(255, 129, 1)), RGB(128, 64, 0));
        QCOMPARE(Scurisci(RGB(255, 255, 128)), RGB(128, 128, 64));
        QCOMPARE(Scurisci(RGB(192, 255, 192)), RGB(96, 128, 96));
        QCOMPARE(Scurisci(RGB(255, 240, 240)), RGB(128, 120, 120));
        QCOMPARE(Schiarisci(RGB(255, 128, 255)), RGB(255, 171, 255));
    }

    // --- countdown ---
    void countdown() {
        // Avvia takes hours and then minutes, as "01:05:00" shows. Each Tick removes one second,
        // returning false while time remains and true on the tick that reaches zero: one minute is
        // 59 false ticks and then a true one.
        cContoAllaRovescia t;
        t.Avvia(1, 5);
        QCOMPARE(t.Testo(), QString("01:05:00"));
        QVERIFY(!t.Tick());
        QCOMPARE(t.Testo(), QString("01:04:59"));
        t.Avvia(0, 1);
        for (int i = 0; i < 59; ++i)
            QVERIFY(!t.Tick());
        QVERIFY(t.Tick());
        QCOMPARE(t.Testo(), QString("00:00:00"));
    }

    void texts() {
        cQuesito q;
        // RispostaCorretta counts from 1, so 3 is shown as the letter C in both texts. Difficulty
        // 2 reads "media", and an unknown level such as 9 gives an empty string.
        q.RispostaCorretta = 3;
        QCOMPARE(cTestInCorso::TestoRispostaCorretta(q),
                 QString::fromUtf8("La risposta corretta per questa domanda è la 'C'."));
        QVERIFY(cTestInCorso::TestoAnnullato(q).endsWith(
            "\r\n\r\nIn questo test la risposta esatta è la lettera  --C--"));
        QCOMPARE(cTestInCorso::TestoDifficolta(2), QString("media"));
        QCOMPARE(cTestInCorso::TestoDifficolta(9), QString());
    }
};

// QTEST_GUILESS_MAIN runs these tests with a core application only, since none of them opens a
// window.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
