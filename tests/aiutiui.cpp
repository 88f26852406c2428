#include "aiutiui.h"

#include "app/frmselconcorso.h"
#include "app/frmstart.h"
#include "common/casuale.h"
#include "session/frmmain.h"
#include "state/cvglobal.h"
#include "state/impostazioni.h"
#include "state/modglobal.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

cRegistroFinestre::cRegistroFinestre() {
    ModAvvisi::Imposta(&m_avvisi);
    Rispondi();
    ModFinestre::ImpostaRispostaFile([this](const ModFinestre::cDialogoFile& d) {
        richiesteFile << d;
        return file.isEmpty() ? QString() : file.takeFirst();
    });
    ModFinestre::ImpostaOsservatore([this](QDialog& d) {
        cDialogo r{d.objectName(), d.windowTitle(), {}};
        for (QObject* o : d.findChildren<QObject*>()) {
            if (auto* l = qobject_cast<QLabel*>(o))
                r.testi << l->text();
            else if (auto* t = qobject_cast<QPlainTextEdit*>(o))
                r.testi << t->toPlainText();
        }
        dialoghi << r;
        if (suDialogo) suDialogo(d);
        if (d.isVisible()) QTest::keyClick(&d, Qt::Key_Escape);
    });
}

void cRegistroFinestre::Rispondi() {
    ModFinestre::ImpostaRisponditore([this](const ModFinestre::cMessaggio& m) {
        messaggi << m;
        if (!risposte.isEmpty()) return risposte.takeFirst();
        return m.pulsanti == ModFinestre::Pulsanti::SiNo ? ModFinestre::Risposta::No
                                                         : ModFinestre::Risposta::OK;
    });
}

void cRegistroFinestre::BoxReali(const std::function<void()>& azione,
                                 const std::function<void(QMessageBox&)>& su) {
    ModFinestre::ImpostaRisponditore(nullptr);
    QTimer cerca;
    cerca.setInterval(10);
    QObject::connect(&cerca, &QTimer::timeout, [&su] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("tq_visto").toBool()) return;
        box->setProperty("tq_visto", true);
        su(*box);
        if (box->isVisible()) QTest::keyClick(box, Qt::Key_Escape);
    });
    cerca.start();
    azione();
    Rispondi();
}

cRegistroFinestre::~cRegistroFinestre() {
    ModAvvisi::Imposta(nullptr);
    ModFinestre::ImpostaRisponditore(nullptr);
    ModFinestre::ImpostaRispostaFile(nullptr);
    ModFinestre::ImpostaOsservatore(nullptr);
}

QStringList cRegistroFinestre::Testi() const {
    QStringList t;
    for (const auto& m : messaggi)
        t << m.testo;
    return t;
}

cAmbienteFinestre::cAmbienteFinestre(quint32 seme) {
    static CVGlobal cv;
    cv.InitCorvale();
    ModGlobal::Azzera();
    ModThemes::CostruisciTemi();
    ModImpostazioni::ImpostaFile(Impostazioni());
    ModCasuale::FissaSeme(seme);
}

cAmbienteFinestre::~cAmbienteFinestre() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmStart*>(w) || qobject_cast<frmMain*>(w) || qobject_cast<frmSelConcorso*>(w))
            delete w;
    ModImpostazioni::ImpostaFile(QString());
    ModGlobal::Azzera();
}
