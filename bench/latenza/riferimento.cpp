// The floor of the toolkit for bench/latenza.sh: a minimal Qt Widgets program with the same windows and
// keys as the trainer (a competition list, a start screen, a question window, a modal feedback dialog),
// with nothing behind them. Enter chooses and starts; A-D answer; Enter closes the feedback and shows the
// next question.
// Usage: riferimento_finestre QUESTIONS
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

namespace {
class cDomande : public QWidget {
public:
    explicit cDomande(int quante) : m_quante(quante) {
        setWindowTitle(QStringLiteral("riferimento - test"));
        auto* l = new QVBoxLayout(this);
        m_numero = new QLabel;
        m_testo = new QLabel;
        m_testo->setWordWrap(true);
        QFont f = m_testo->font();
        f.setPointSize(14);
        m_testo->setFont(f);
        l->addWidget(m_numero);
        l->addWidget(m_testo);
        for (int i = 0; i < 4; ++i) {
            m_riquadri[i] = new QFrame;
            m_riquadri[i]->setAutoFillBackground(true);
            auto* r = new QVBoxLayout(m_riquadri[i]);
            m_risposte[i] = new QLabel;
            m_risposte[i]->setWordWrap(true);
            m_risposte[i]->setFont(f);
            r->addWidget(m_risposte[i]);
            l->addWidget(m_riquadri[i]);
        }
        l->addStretch();
        Mostra();
    }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        const int i = e->key() - Qt::Key_A;
        if (i < 0 || i > 3) return QWidget::keyPressEvent(e);
        Colora(i, Qt::yellow);
        QDialog d(this);
        d.setWindowTitle(QStringLiteral("Esito"));
        auto* l = new QVBoxLayout(&d);
        l->addWidget(new QLabel(i == 0 ? QStringLiteral("RISPOSTA ESATTA!") : QStringLiteral("RISPOSTA ERRATA!")));
        auto* b = new QDialogButtonBox(QDialogButtonBox::Ok);
        b->button(QDialogButtonBox::Ok)->setDefault(true);
        connect(b, &QDialogButtonBox::accepted, &d, &QDialog::accept);
        l->addWidget(b);
        d.exec();
        ++m_posizione;
        Mostra();
    }

private:
    void Colora(int i, QColor c) {
        QPalette p = m_riquadri[i]->palette();
        p.setColor(QPalette::Window, c);
        m_riquadri[i]->setPalette(p);
    }
    void Mostra() {
        const int n = m_posizione % m_quante + 1;
        m_numero->setText(QStringLiteral("Quesito n.%1 su %2 totali").arg(n).arg(m_quante));
        m_testo->setText(QStringLiteral("Domanda numero %1: quale delle seguenti affermazioni sul tema %2 è "
                                        "corretta secondo la norma vigente?")
                             .arg(n)
                             .arg(n * 7 % 13));
        for (int i = 0; i < 4; ++i) {
            m_risposte[i]->setText(QStringLiteral("%1) risposta %2 alla domanda %3").arg(QChar(u'A' + i)).arg(i + 1).arg(n));
            Colora(i, palette().color(QPalette::Base));
        }
    }
    int m_quante, m_posizione = 0;
    QLabel *m_numero, *m_testo;
    std::array<QFrame*, 4> m_riquadri;
    std::array<QLabel*, 4> m_risposte;
};

class cInizio : public QWidget {
public:
    explicit cInizio(int quante) : m_quante(quante) {
        setWindowTitle(QStringLiteral("riferimento - inizio"));
        auto* g = new QGridLayout(this);
        const QStringList voci{QStringLiteral("Argomento"), QStringLiteral("Ordine"), QStringLiteral("Numero"),
                               QStringLiteral("Tempo"), QStringLiteral("Da ripassare oggi: 0")};
        for (int i = 0; i < voci.size(); ++i)
            g->addWidget(new QLabel(voci[i]), i, 0);
        auto* inizia = new QPushButton(QStringLiteral("Inizia"));
        inizia->setDefault(true);
        g->addWidget(inizia, voci.size(), 1);
        connect(inizia, &QPushButton::clicked, this, [this] {
            auto* t = new cDomande(m_quante);
            t->setAttribute(Qt::WA_DeleteOnClose);
            t->showMaximized();
            close();
        });
    }

private:
    int m_quante;
};

class cConcorso : public QDialog {
public:
    explicit cConcorso(int quante) {
        setWindowTitle(QStringLiteral("riferimento - concorso"));
        auto* l = new QVBoxLayout(this);
        auto* lista = new QTreeWidget;
        lista->setHeaderLabels({QStringLiteral("Concorso")});
        lista->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Selezioni per diplomati")}));
        lista->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Selezioni per laureati")}));
        lista->setCurrentItem(lista->topLevelItem(0));
        l->addWidget(lista);
        auto* b = new QDialogButtonBox(QDialogButtonBox::Ok);
        b->button(QDialogButtonBox::Ok)->setDefault(true);
        l->addWidget(b);
        connect(b, &QDialogButtonBox::accepted, this, [this, quante] {
            auto* s = new cInizio(quante);
            s->setAttribute(Qt::WA_DeleteOnClose);
            s->showMaximized();
            hide();
        });
    }
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    cConcorso c(argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 30);
    c.show();
    return app.exec();
}
