#include "frmmain.h"

#include "bank/cdocumento.h"
#include "bank/modvisualfix.h"
#include "common/casuale.h"
#include "common/finestre.h"
#include "common/orologio.h"
#include "session/criquadrorisposta.h"
#include "session/dialogosessione.h"
#include "session/frmmessage.h"
#include "session/layout.h"
#include "session/modsessione.h"
#include "state/cvglobal.h"
#include "state/modglobal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

using namespace ModGlobal;
using namespace ModFinestre;

namespace {
QString senzaPre(QString t) {
    return t.remove(QStringLiteral("<pre>"), Qt::CaseInsensitive)
        .remove(QStringLiteral("</pre>"), Qt::CaseInsensitive);
}
} // namespace

frmMain::frmMain(QWidget* genitore, std::shared_ptr<IOsservatoreTest> osservatore)
    : QWidget(genitore), m_test(gQuesiti, gRecordBase, gRecordErrors), m_osservatore(std::move(osservatore)) {
    setObjectName(QStringLiteral("frmMain"));
    ModFinestre::PreparaCaratteri();
    cRiquadroRisposta::RegistraAccessibilita();
    setAttribute(Qt::WA_DeleteOnClose);
    for (auto& c : m_colori)
        c.fill(-1);
    CreaControlli();
    qApp->installEventFilter(this); // the window sees keys before its controls
    if (m_osservatore && gQuesiti) m_osservatore->Iniziato(*gQuesiti, QStringLiteral("allenamento"));
    Load();
}

frmMain::~frmMain() {
    qApp->removeEventFilter(this);
}

void frmMain::Load() {
    ModCasuale::Randomize();
    LunghezzaTesto = 0;
    timUI->stop();
    picStatDomanda->setParent(picSide);
    picStatDomanda->move(0, Px(840));
    ProssimoQuesito(false);
    ApplicaTema();
    txtDomandaParte2->setFrameShape(QFrame::NoFrame);
    if (gMinuti != 0 || gOre != 0) {
        lbHdrTempo->move(lbHdrTempo->x(), Px(990 + 3000));
        lbTempo->move(lbTempo->x(), Px(1200 + 3000));
        m_tempo.Avvia(gOre, gMinuti);
        AggiornaTempo(true);
        timCountDown->start();
    } else {
        lbHdrTempo->hide();
        lbTempo->hide();
    }
    for (int i = 1; i < 5; ++i)
        lbLetter[i]->move(lbLetter[i]->x(), lbLetter[0]->y());
    if (gPosizioneRipresa != -1 && !m_chiuso) {
        m_test.Posizione = gPosizioneRipresa;
        m_test.NumEsatte = gRisposteEsatte;
        ProssimoQuesito(true);
    }
    setWindowTitle(QStringLiteral("tormiquestquiz - ") + gDescrizioneConcorso);
    QTimer::singleShot(200, this, [this] {
        if (!m_autosalvato && !m_chiuso) m_preparato = ModSessione::PreparaAutomatico(m_test.Posizione);
    });
}

void frmMain::ProssimoQuesito(bool senzaVisualizzazione) {
    if (!m_test.Prossimo()) {
        Completato();
        return;
    }
    MostraQuesito(senzaVisualizzazione);
    timUI->start();
}

void frmMain::MostraQuesito(bool senzaVisualizzazione) {
    const auto q = m_test.Corrente();
    const cRecordSpec r = m_test.Visualizza(senzaVisualizzazione);
    lbnVisual->setText(QString::number(r.nVisualizzate));
    lbnEsatte->setText(QString::number(r.nEsatte));
    lbnErrate->setText(QString::number(r.nSbagliate));
    for (QLabel* l : {lbnVisual, lbnEsatte, lbnErrate})
        l->adjustSize();
    lbContaRisposte->setText(m_test.RigaPunteggio());
    lbContaRisposte->adjustSize();
    lbNumero->setText(m_test.RigaNumero());
    lbNumero->adjustSize();

    const QString brano = q->VisualBrano();
    const bool tabella = brano.contains(QLatin1String("</table>"), Qt::CaseInsensitive);
    const bool haBrano = !q->TestoVuoto(cQuesito::CampoBrano), haHint = !q->TestoVuoto(cQuesito::CampoHint);
    cmdLeggiBrano->setVisible(!tabella && (haBrano || haHint || !q->TestoVuoto(cQuesito::CampoImmagine)));
    cmdLeggiBrano->setText(haBrano  ? QStringLiteral("F5 - Leggi Brano")
                           : haHint ? QStringLiteral("F5 - Spiegazione")
                                    : QStringLiteral("F5 - Immagine"));

    lbDifficolta->setText(cTestInCorso::TestoDifficolta(q->Difficolta));
    if (q->Difficolta == 1)
        ColoreTesto(lbDifficolta, RGB(0, 192, 0));
    else if (q->Difficolta == 2)
        ColoreTesto(lbDifficolta, RGB(192, 192, 0));
    else if (q->Difficolta == 3)
        ColoreTesto(lbDifficolta, RGB(192, 0, 0));

    const QString descrizione = q->VisualDescrizione();
    LunghezzaTesto = int(descrizione.size());
    lbArgomento->setText(q->Argomento() ? q->Argomento()->Descrizione : QString());
    lbArgomento->adjustSize();

    QFont f = lbQuesito->font();
    if (descrizione.contains(QLatin1String("</pre>"), Qt::CaseInsensitive)) {
        lbQuesito->setText(PerEtichetta(senzaPre(q->VisualDescrizioneSaveSpaces())));
        f.setFamily(QStringLiteral("Lucida Console"));
        f.setStyleHint(QFont::Monospace);
        lvTabella->hide();
        txtDomandaParte2->hide();
    } else if (!tabella) {
        lbQuesito->setText(PerEtichetta(descrizione));
        f.setFamily(QStringLiteral("Verdana"));
        f.setStyleHint(QFont::SansSerif);
        lvTabella->hide();
        txtDomandaParte2->hide();
    } else {
        lbQuesito->setText(
            PerEtichetta(CVDelimitedStr(brano, QStringLiteral("<p>"), QStringLiteral("</p>"), false)));
        f.setFamily(QStringLiteral("Verdana"));
        f.setStyleHint(QFont::SansSerif);
        txtDomandaParte2->setPlainText(PerEtichetta(descrizione));
        RiempiTabella(brano);
        lvTabella->show();
        txtDomandaParte2->show();
    }
    lbQuesito->setFont(f);
    ImpostaCaratteri();
    PosizionaTabella();

    for (int i = 0; i < 5; ++i) {
        QString t = q->VisualRisposta(i + 1);
        if (t.contains(QLatin1String("<pre>"), Qt::CaseInsensitive))
            t = senzaPre(t).replace(QLatin1String(" "), QLatin1String("      "));
        lbRisposta[i]->setText(PerEtichetta(t));
        picBoxRisposta[i]->setAccessibleName(QStringLiteral("Risposta ") + QChar(u'A' + i) +
                                             QStringLiteral(": ") + PerEtichetta(t).simplified());
    }
    // A box without an answer is not drawn (a bank of four answers shows four boxes); a damaged
    // question without any answer keeps all five, so that the test can still go on.
    bool qualcuna = false;
    for (QLabel* l : lbRisposta)
        qualcuna = qualcuna || !l->text().isEmpty();
    for (int i = 0; i < 5; ++i)
        picBoxRisposta[i]->setVisible(!qualcuna || !lbRisposta[i]->text().isEmpty());
    int punti = 99;
    for (int i = 0; i < 5; ++i)
        punti = qMin(punti, DimensioneRisposta(i));
    ImpostaDimensioneRisposte(punti);
    AggiornaErrata();

    if (q->Difficolta == 9)
        ModFinestre::MsgBox(cTestInCorso::TestoAnnullato(*q), QStringLiteral("Quesito annullato"),
                            ModFinestre::Icona::Informazione);
}

void frmMain::DaiRisposta(int indice) {
    if (m_chiuso || !m_test.Corrente()) return;
    if (picBoxRisposta[indice]->isHidden()) return; // a box without an answer is not an answer
    timUI->stop();
    for (int j = 0; j < 5; ++j)
        ColoraRisposta(j, j == indice ? 2 : 0);
    m_test.Rispondi(indice);
    const auto q = m_test.Corrente();
    Osserva(q->RispostaData == q->RispostaCorretta ? QStringLiteral("esatta") : QStringLiteral("errata"));
    SalvaAutomatico(); // a killed program loses no confirmed answer
    frmMessage esito(this, q->RispostaCorretta, q->RispostaData);
    ModFinestre::EseguiDialogo(esito);
    ProssimoQuesito(false);
    // The answer just given loses its highlight in the same paint as the new question's texts.
    if (!m_chiuso && m_test.Corrente()) Evidenzia();
}

void frmMain::AggiornaTempo(bool iniziale) {
    lbTempo->setText(m_tempo.Testo());
    lbTempo->adjustSize();
    if (!iniziale && m_tempo.OreResidue == 0 && m_tempo.MinutiResidui == 0 && m_tempo.SecondiResidui == 0) {
        timCountDown->stop();
        ModFinestre::MsgBox(QStringLiteral("\r\n!!! TEMPO SCADUTO !!!\r\n \r\n"),
                            QStringLiteral("Attenzione!"), ModFinestre::Icona::Errore);
    }
}

void frmMain::AggiornaErrata() {
    const bool segnata = m_test.Segnato();
    lbDaRipetere->setText(segnata ? QStringLiteral("Questa domanda è contrassegnata come \"ERRATA\".")
                                  : QString());
    lbDaRipetere->setVisible(segnata); // no empty label for a screen reader to read
    cmdAddRipetere->setText(
        segnata ? QStringLiteral("Clicca qui per rimuoverla dalla lista")
                : QStringLiteral("Clicca qui per contrassegnare questo quesito come \"ERRATO\""));
    cmdAddRipetere->setGeometry(Px(30), Px(segnata ? 750 : 30), Px(1725), Px(segnata ? 795 : 1515));
}

void frmMain::RispondiDopo() {
    if (m_inPausa || m_chiuso) return;
    m_inPausa = true;
    const QPointer<frmMain> vivo(this);
    const Colore prima = cmdRispDopo->Sfondo();
    cmdRispDopo->ImpostaSfondo(RGB(0, 255, 0));
    cmdRispDopo->repaint();
    QCoreApplication::processEvents();
    QThread::msleep(250);
    if (!vivo) return;
    cmdRispDopo->ImpostaSfondo(prima);
    QCoreApplication::processEvents();
    if (!vivo) return;
    m_inPausa = false;
    if (m_chiuso) return; // the window may have been closed meanwhile
    Osserva(QStringLiteral("rinviata"));
    ProssimoQuesito(false);
}

void frmMain::LeggiBrano() {
    const auto q = m_test.Corrente();
    if (!q) return;
    timUI->stop();
    if (!q->TestoVuoto(cQuesito::CampoBrano) || !q->TestoVuoto(cQuesito::CampoHint)) {
        frmBrano f(q, this);
        ModFinestre::EseguiDialogo(f);
    } else if (!q->TestoVuoto(cQuesito::CampoImmagine)) {
        frmImmagineDyn f(q, this);
        ModFinestre::EseguiDialogo(f);
    }
    timUI->start();
}

void frmMain::MostraRispostaCorretta() {
    if (const auto q = m_test.Corrente())
        ModFinestre::MsgBox(cTestInCorso::TestoRispostaCorretta(*q), QStringLiteral("tormiquestquiz"),
                            ModFinestre::Icona::Informazione);
}

void frmMain::AddRipetere() {
    m_test.CambiaSegno();
    AggiornaErrata();
}

void frmMain::Salva() {
    ModFinestre::cDialogoFile d = PreparaDialogoSessione();
    d.salva = true;
    d.titolo = QStringLiteral("Registra sessione");
    const QString scelto = ModFinestre::DialogoFile(this, d);
    if (scelto.isEmpty()) return;
    const QString nome = NomeSessione(scelto);
    // The dialog asked about the name typed; a file under the completed name is asked about here.
    if (nome != scelto && QFileInfo::exists(nome) &&
        ModFinestre::MsgBox(
            QStringLiteral("Il file ") + nome + QStringLiteral(" esiste già. Vuoi sostituirlo?"),
            QStringLiteral("Attenzione!"), ModFinestre::Icona::Avviso, ModFinestre::Pulsanti::SiNo,
            ModFinestre::Risposta::No) != ModFinestre::Risposta::Si)
        return;
    if (ModSessione::SalvaSessione(nome, m_test.Posizione)) emit SessioneRegistrata(nome);
}

void frmMain::SalvaAutomatico() {
    const qint64 id = m_osservatore ? m_osservatore->IdStoria() : 0;
    // Written whole once (ahead, while the first question is read), then one line per answer: an answer
    // costs the same in any test.
    if (!m_autosalvato && m_preparato) m_autosalvato = ModSessione::UsaPreparato();
    m_preparato = false;
    if (m_autosalvato) {
        const auto q = m_test.Corrente();
        if (ModSessione::AnnotaRisposta(m_test.Posizione, m_test.Posizione, q ? q->RispostaData : 0, id)) return;
    }
    m_autosalvato = ModSessione::SalvaAutomatico(m_test.Posizione,
                                                 id ? QStringList{ModSessione::RigaStoria(id)} : QStringList());
}

void frmMain::Osserva(const QString& esito) {
    const auto q = m_test.Corrente();
    if (!m_osservatore || !q) return;
    IOsservatoreTest::cRisposta r;
    r.posizione = m_test.Posizione;
    r.quesito = q;
    r.data = q->RispostaData;
    r.esito = esito;
    r.millisecondi = m_test.MillisecondiDallaVisualizzazione();
    r.ora = cOrologio::Adesso();
    m_osservatore->Risposta(r);
}

void frmMain::Interrompi() {
    if (ModFinestre::MsgBox(QStringLiteral("Vuoi davvero interrompere il test?"),
                            QStringLiteral("Attenzione!"), ModFinestre::Icona::Avviso,
                            ModFinestre::Pulsanti::SiNo,
                            ModFinestre::Risposta::No) == ModFinestre::Risposta::Si)
        close();
}

void frmMain::Tasti() {
    frmTasti f(this);
    ModFinestre::EseguiDialogo(f);
}

void frmMain::Completato() {
    if (m_completato) return;
    m_completato = true;
    if (m_osservatore) {
        qint32 errate = 0;
        for (const auto& q : m_test.Quesiti())
            errate += q->RispostaData != 0 && q->RispostaData != q->RispostaCorretta;
        m_osservatore->Concluso(m_test.NumEsatte, errate, 0);
    }
    timUI->stop();
    ModFinestre::MsgBox(m_test.Riepilogo(), QStringLiteral("tormiquestquiz"), ModFinestre::Icona::Avviso);
    m_chiuso = true;
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

void frmMain::closeEvent(QCloseEvent* e) {
    m_chiuso = true;
    ModSessione::RimuoviAutomatico(); // the test ended, or the user chose to leave it
    timUI->stop();
    timCountDown->stop();
    // The test, the bank and the statistics file go with the window.
    m_test = cTestInCorso(nullptr, nullptr, false);
    gRecordBase.reset();
    gDocumento.reset();
    gQuesiti.reset();
    gTema.reset();
    e->accept();
    emit Chiusa();
}

void frmMain::MostraMassimizzata() {
    if (const QScreen* s = screen()) setGeometry(s->availableGeometry());
    showMaximized();
}

bool frmMain::TastoGestito(int tasto, Qt::KeyboardModifiers modificatori) {
    const qint32 risposte = gDocumento ? gDocumento->NumRisposte() : 4;
    const bool senza = (modificatori & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    switch (tasto) {
    case Qt::Key_A:
    case Qt::Key_B:
    case Qt::Key_C:
        DaiRisposta(tasto - Qt::Key_A);
        return true;
    case Qt::Key_D:
        if (risposte < 4) return false;
        DaiRisposta(3);
        return true;
    case Qt::Key_E:
        if (risposte < 5) return false;
        DaiRisposta(4);
        return true;
    case Qt::Key_F3:
        if (!senza) return false;
        RispondiDopo();
        return true;
    case Qt::Key_F5:
        if (!senza || cmdLeggiBrano->isHidden()) return false;
        LeggiBrano();
        return true;
    // Keys beside the specified ones, for what needed the mouse.
    case Qt::Key_F4:
        if (!senza) return false;
        AddRipetere();
        return true;
    case Qt::Key_F6:
        if (!senza) return false;
        MostraRispostaCorretta();
        return true;
    case Qt::Key_S:
        if ((modificatori & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier)) !=
            Qt::ControlModifier)
            return false;
        Salva();
        return true;
    case Qt::Key_F1:
        Tasti();
        return true;
    case Qt::Key_Escape:
        Interrompi();
        return true;
    default:
        return false;
    }
}

bool frmMain::eventFilter(QObject* oggetto, QEvent* evento) {
    if (m_inPausa) {
        switch (evento->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (auto* w = qobject_cast<QWidget*>(oggetto); w && w->window() == this) return true;
            break;
        default:
            break;
        }
    }
    if (evento->type() == QEvent::KeyPress && !m_chiuso) {
        auto* w = qobject_cast<QWidget*>(oggetto);
        if (w && w->window() == this && !QApplication::activeModalWidget()) {
            const auto* k = static_cast<QKeyEvent*>(evento);
            if (TastoGestito(k->key(), k->modifiers())) return true;
        }
    }
    if (evento->type() == QEvent::MouseButtonRelease && !m_chiuso) {
        const auto* m = static_cast<QMouseEvent*>(evento);
        for (int i = 0; i < 5; ++i)
            if (oggetto == picBoxRisposta[i] && m->button() == Qt::LeftButton &&
                picBoxRisposta[i]->rect().contains(m->position().toPoint())) {
                DaiRisposta(i);
                return true;
            }
    }
    return QWidget::eventFilter(oggetto, evento);
}
