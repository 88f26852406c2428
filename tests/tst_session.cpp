// The test session's core: display text conversion.
#include "session/modvisualfix.h"

#include <QtTest>

class TestSession : public QObject {
    Q_OBJECT

private slots:
    void visualFix_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<bool>("conservaSpazi");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("empty") << "" << false << "";
        QTest::newRow("five spaces collapse") << "a     b" << false << "a b";
        QTest::newRow("five spaces kept") << "a     b" << true << "a     b";
        QTest::newRow("underline any case") << "<U>x</U> <u>y</u>" << false << "<<x>> <<y>>";
        QTest::newRow("entity in capitals") << "&ALPHA; e &Beta;" << false << "alfa e beta";
        QTest::newRow("amp once only") << "&amp;amp;" << false << "&amp;";
        QTest::newRow("amp then lt stays") << "&amp;lt;" << false << "&lt;";
        QTest::newRow("escaped underline stays a tag") << "&lt;u&gt;x" << false << "<u>x";
        QTest::newRow("ellipsis") << QString(QChar(0x2026)) << false << "...";
        QTest::newRow("nbsp after collapse") << "a&nbsp;&nbsp;b  c" << false << "a  b c";
        QTest::newRow("line break keeps spaces") << "a <br> b" << false << "a \r\n b";
        QTest::newRow("curly quotes") << QString::fromUtf8("“sì”") << false << QString::fromUtf8("\"sì\"");
        QTest::newRow("symbols") << "&euro;&pound;&sect;&deg;&plusmn;&times;&divide;&sup2;" << false
                                 << QString::fromUtf8("€£§°±×÷²");
        QTest::newRow("words") << "&pi;&infin;&le;&ge;&ne;&rarr;&#36;&#64;" << false
                               << "[pi][infinito]<=>=<>-->$@";
        QTest::newRow("other markup passes") << "<pre>x</pre><p>y</p><table border=1><tr><td>" << false
                                             << "<pre>x</pre><p>y</p><table border=1><tr><td>";
        QTest::newRow("case kept outside entities") << "MaIuScOlE &Nbsp;x" << false << "MaIuScOlE  x";
    }
    void visualFix() {
        QFETCH(QString, testo);
        QFETCH(bool, conservaSpazi);
        QFETCH(QString, atteso);
        QCOMPARE(ModVisualFix::VisualFix(testo, conservaSpazi), atteso);
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
