// The application shell's core: the shared text helpers.
#include "state/cvglobal.h"

#include <QtTest>

class TestApp : public QObject {
    Q_OBJECT

private slots:
    void cvSubStr_data() {
        QTest::addColumn<int>("inizio");
        QTest::addColumn<int>("fine");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("middle") << 2 << 4 << "bcd";
        QTest::newRow("empty when end is start minus one") << 3 << 2 << "";
        QTest::newRow("cut at the end") << 5 << 99 << "ef";
        QTest::newRow("past the end") << 9 << 12 << "";
    }
    void cvSubStr() {
        QFETCH(int, inizio);
        QFETCH(int, fine);
        QFETCH(QString, atteso);
        QCOMPARE(CVGlobal().CVSubStr("abcdef", inizio, fine), atteso);
    }

    void cvDelimitedStr_data() {
        QTest::addColumn<QString>("testo");
        QTest::addColumn<QString>("sinistra");
        QTest::addColumn<QString>("destra");
        QTest::addColumn<bool>("maiuscole");
        QTest::addColumn<QString>("atteso");
        QTest::newRow("between tags") << "x<p>parola</p>y"
                                      << "<p>"
                                      << "</p>" << false << "parola";
        QTest::newRow("bounds in capitals") << "x<p>parola</p>y"
                                            << "<P>"
                                            << "</P>" << false << "parola";
        QTest::newRow("case-sensitive misses") << "x<p>parola</p>y"
                                               << "<P>"
                                               << "</P>" << true << "";
        QTest::newRow("empty right bound") << "x<p>parola</p>y"
                                           << "<p>"
                                           << "" << false << "parola</p>y";
        QTest::newRow("empty left bound") << "x<p>parola</p>y"
                                          << ""
                                          << "<p>" << false << "x";
        QTest::newRow("left bound missing") << "x<p>parola"
                                            << "<q>"
                                            << "</p>" << false << "";
        QTest::newRow("right bound missing") << "x<p>parola"
                                             << "<p>"
                                             << "</p>" << false << "";
        QTest::newRow("right bound searched after the left") << "</p>a<p>b</p>"
                                                             << "<p>"
                                                             << "</p>" << false << "b";
        QTest::newRow("adjacent bounds") << "<p></p>"
                                         << "<p>"
                                         << "</p>" << false << "";
    }
    void cvDelimitedStr() {
        QFETCH(QString, testo);
        QFETCH(QString, sinistra);
        QFETCH(QString, destra);
        QFETCH(bool, maiuscole);
        QFETCH(QString, atteso);
        QCOMPARE(CVDelimitedStr(testo, sinistra, destra, maiuscole), atteso);
    }
};

QTEST_GUILESS_MAIN(TestApp)
#include "tst_app.moc"
