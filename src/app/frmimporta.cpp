#include "frmimporta.h"

#include "bank/aggiornamento.h"
#include "common/cartella.h"
#include "common/finestre.h"
#include "common/frmmodal.h"
#include "import/banca.h"
#include "import/marcatura.h"
#include "import/scaricamento.h"
#include "state/concorsi.h"
#include "state/modglobal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <functional>

using ModFinestre::Px;

namespace {
const QString Attenzione = QStringLiteral("Attenzione!");

void avvisa(const QString& testo) {
    ModFinestre::MsgBox(testo, Attenzione, ModFinestre::Icona::Avviso);
}

// A reason from the core after a colon: it closes with its own stop, or with one added.
QString motivo(const QString& testo) {
    return testo.endsWith(u'.') || testo.endsWith(u'!') || testo.endsWith(u'?') ? testo : testo + u'.';
}

// One long step of the wizard under the modal runner: a read or a download can be cancelled.
class cLavoro : public IModalProcess, public Import::IAvanzamento {
public:
    using Funzione = std::function<bool(cLavoro&, QString&)>;
    cLavoro(QString testo, bool annullabile, Funzione f)
        : m_testo(std::move(testo)), m_annullabile(annullabile), m_f(std::move(f)) {}

    bool AbortAllowed() const override { return m_annullabile; }
    QString WindowText() const override { return m_testo; }
    void Execute() override {
        try {
            m_ok = m_f(*this, m_errore);
        } catch (const std::exception& e) {
            m_errore = QString::fromLocal8Bit(e.what());
        } catch (...) {
            m_errore = QStringLiteral("errore imprevisto");
        }
    }
    void Abort() override { m_annullato = true; }

    void Avanzamento(qint64 fatti, qint64 totale) override {
        // The window is redrawn a few times a second, not for every line read.
        if (m_passo.isValid() && m_passo.elapsed() < 50) return;
        m_passo.start();
        ModFunzioni::AvanzamentoModale(fatti, totale);
    }
    bool Annullato() const override { return m_annullato; }

    // True when the work was done; false when it failed (Errore() says why) or was cancelled.
    bool Esegui() {
        ModFunzioni::EseguiModale(this);
        return m_ok && !m_annullato;
    }
    QString Errore() const { return m_errore; }

private:
    QString m_testo;
    bool m_annullabile;
    Funzione m_f;
    bool m_ok = false, m_annullato = false;
    QString m_errore;
    QElapsedTimer m_passo;
};

QString nomeFormato(const QString& nome) {
    static const QHash<QString, QString> nomi = {
        {QStringLiteral("auto"), QStringLiteral("Riconoscimento automatico")},
        {QStringLiteral("pdf"), QStringLiteral("PDF")},
        {QStringLiteral("docx"), QStringLiteral("Word (DOCX)")},
        {QStringLiteral("odt"), QStringLiteral("Writer (ODT)")},
        {QStringLiteral("xlsx"), QStringLiteral("Excel (XLSX)")},
        {QStringLiteral("ods"), QStringLiteral("Calc (ODS)")},
        {QStringLiteral("csv"), QStringLiteral("CSV o testo")},
        {QStringLiteral("aiken"), QStringLiteral("Aiken")},
        {QStringLiteral("gift"), QStringLiteral("GIFT")},
        {QStringLiteral("moodle"), QStringLiteral("Moodle XML")},
    };
    return nomi.value(nome, nome);
}

const QList<QPair<Import::Chiave, QString>>& chiavi() {
    using Import::Chiave;
    static const QList<QPair<Chiave, QString>> c = {
        {Chiave::Auto, QStringLiteral("Riconoscimento automatico")},
        {Chiave::Grassetto, QStringLiteral("La risposta in grassetto")},
        {Chiave::Segno, QStringLiteral("Un segno accanto alla risposta (*, #, ✓, >, \"(esatta)\")")},
        {Chiave::Riga, QStringLiteral("Una riga \"Risposta esatta: B\" dopo le risposte")},
        {Chiave::Prima, QStringLiteral("Sempre la prima risposta")},
        {Chiave::Tabella, QStringLiteral("Una tabella della chiave (in fondo o in un altro file)")},
        {Chiave::Colonna, QStringLiteral("Una colonna del foglio, o il formato stesso")},
    };
    return c;
}

// "1 quesito", "3 quesiti".
QString quanti(qsizetype n, const char* uno, const char* molti) {
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? uno : molti);
}

QString lettera(int n) {
    return n >= 1 && n <= 26 ? QString(QChar(u'A' + n - 1)) : QString();
}

// A bank text on one line of the table.
QString inRiga(const QString& marcatura) {
    return Import::DaMarcatura(marcatura).simplified();
}

// The problems of a question, with where it stands in the document so that it can be found there.
QString problemi(const Import::QuesitoLetto& q) {
    if (q.problemi.isEmpty()) return QString();
    return q.problemi.join(QStringLiteral("; ")) + (q.dove.isEmpty() ? QString() : QStringLiteral(" (") + q.dove + u')');
}

// A file name from an address: its last part, made of plain characters, never a folder.
QString nomeDaIndirizzo(const QUrl& url) {
    QString nome;
    for (const QChar c : QFileInfo(url.path()).fileName().left(100))
        nome += c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_' ? c : QChar(u'_');
    while (nome.startsWith(u'.'))
        nome.remove(0, 1);
    return nome.isEmpty() ? QStringLiteral("banca") : nome;
}

QLabel* etichetta(const QString& testo, const char* nome, QWidget* genitore, QWidget* compagno = nullptr) {
    auto* l = new QLabel(testo, genitore);
    l->setObjectName(QLatin1String(nome));
    l->setWordWrap(true);
    if (compagno) l->setBuddy(compagno);
    return l;
}

template <typename W> W* controllo(const char* nome, QWidget* genitore) {
    auto* w = new W(genitore);
    w->setObjectName(QLatin1String(nome));
    return w;
}

enum Colonna { ColNumero, ColArgomento, ColDomanda, ColRisposte, ColEsatta, ColProblemi };
} // namespace

frmImporta::frmImporta(QWidget* genitore) : QWizard(genitore) {
    setObjectName(QStringLiteral("frmImporta"));
    setWindowTitle(QStringLiteral("Importa una banca"));
    setWizardStyle(QWizard::ClassicStyle);
    setOption(QWizard::NoCancelButtonOnLastPage);
    setOption(QWizard::NoBackButtonOnLastPage);
    // Qt's texts, whatever translation is loaded, and names for tests and screen readers.
    const QList<QPair<QWizard::WizardButton, QPair<const char*, QString>>> pulsanti = {
        {QWizard::BackButton, {"cmdIndietro", QStringLiteral("< Indietro")}},
        {QWizard::NextButton, {"cmdAvanti", QStringLiteral("Avanti >")}},
        {QWizard::CommitButton, {"cmdScrivi", QStringLiteral("Importa")}},
        {QWizard::FinishButton, {"cmdFine", QStringLiteral("Fine")}},
        {QWizard::CancelButton, {"cmdAnnulla", QStringLiteral("Annulla")}},
    };
    for (const auto& p : pulsanti) {
        setButtonText(p.first, p.second.second);
        button(p.first)->setObjectName(QLatin1String(p.second.first));
    }
    CreaOrigine();
    CreaLettura();
    CreaAnteprima();
    CreaConcorso();
    CreaFine();
    resize(Px(13500), Px(9300)); // 900 x 620 at 96 dpi: room to spare on a 1024 x 768 screen
}

frmImporta::~frmImporta() = default;

void frmImporta::CreaOrigine() {
    auto* p = new QWizardPage(this);
    p->setObjectName(QStringLiteral("pagOrigine"));
    p->setTitle(QStringLiteral("Origine della banca"));
    p->setSubTitle(QStringLiteral("Il file dei quesiti pubblicato dalla commissione (PDF, Word, Writer, Excel, "
                                  "Calc, CSV o testo, Aiken, GIFT, Moodle XML), oppure il suo indirizzo."));
    optFile = controllo<QRadioButton>("optFile", p);
    optFile->setText(QStringLiteral("&File:"));
    optFile->setChecked(true);
    txtFile = controllo<QLineEdit>("txtFile", p);
    txtFile->setAccessibleName(QStringLiteral("File"));
    cmdSfoglia = controllo<QPushButton>("cmdSfoglia", p);
    cmdSfoglia->setText(QStringLiteral("&Sfoglia..."));
    optIndirizzo = controllo<QRadioButton>("optIndirizzo", p);
    optIndirizzo->setText(QStringLiteral("&Indirizzo:"));
    txtIndirizzo = controllo<QLineEdit>("txtIndirizzo", p);
    txtIndirizzo->setAccessibleName(QStringLiteral("Indirizzo"));
    txtIndirizzo->setPlaceholderText(QStringLiteral("https://..."));
    txtFileChiave = controllo<QLineEdit>("txtFileChiave", p);
    auto* lbFileChiave = etichetta(QStringLiteral("File della &chiave, se la commissione la pubblica a parte "
                                                  "(facoltativo):"),
                                   "lbFileChiave", p, txtFileChiave);
    cmdSfogliaChiave = controllo<QPushButton>("cmdSfogliaChiave", p);
    cmdSfogliaChiave->setText(QStringLiteral("Sf&oglia..."));

    auto* g = new QGridLayout(p);
    g->addWidget(optFile, 0, 0);
    g->addWidget(txtFile, 0, 1);
    g->addWidget(cmdSfoglia, 0, 2);
    g->addWidget(optIndirizzo, 1, 0);
    g->addWidget(txtIndirizzo, 1, 1, 1, 2);
    g->addWidget(lbFileChiave, 2, 0, 1, 3);
    g->addWidget(txtFileChiave, 3, 1);
    g->addWidget(cmdSfogliaChiave, 3, 2);
    g->setRowStretch(4, 1);

    auto sfoglia = [this](QLineEdit* campo, const QString& titolo) {
        ModFinestre::cDialogoFile d;
        d.titolo = titolo;
        d.filtro = QStringLiteral("Banche pubblicate (*.pdf *.docx *.odt *.xlsx *.ods *.csv *.txt *.xml *.gift)|"
                                  "*.pdf;*.docx;*.odt;*.xlsx;*.ods;*.csv;*.txt;*.xml;*.gift|Tutti i file (*)|*|");
        d.nomeFile = campo->text();
        const QString scelto = ModFinestre::DialogoFile(this, d);
        if (!scelto.isEmpty()) campo->setText(scelto);
    };
    connect(cmdSfoglia, &QPushButton::clicked, this, [this, sfoglia] {
        optFile->setChecked(true);
        sfoglia(txtFile, QStringLiteral("Banca da importare"));
    });
    connect(cmdSfogliaChiave, &QPushButton::clicked, this,
            [this, sfoglia] { sfoglia(txtFileChiave, QStringLiteral("Chiave delle risposte")); });
    connect(txtFile, &QLineEdit::textEdited, optFile, [this] { optFile->setChecked(true); });
    connect(txtIndirizzo, &QLineEdit::textEdited, optIndirizzo, [this] { optIndirizzo->setChecked(true); });
    setPage(PagOrigine, p);
}

void frmImporta::CreaLettura() {
    auto* p = new QWizardPage(this);
    p->setObjectName(QStringLiteral("pagLettura"));
    p->setTitle(QStringLiteral("Lettura"));
    p->setSubTitle(QStringLiteral("Il formato del file e il modo in cui indica la risposta esatta, come sono "
                                  "stati riconosciuti: se i quesiti letti non sono quelli attesi, cambiarli e "
                                  "rileggere."));
    cbFormato = controllo<QComboBox>("cbFormato", p);
    for (const QString& f : m_lettori.Formati())
        cbFormato->addItem(nomeFormato(f), f);
    cbChiave = controllo<QComboBox>("cbChiave", p);
    for (const auto& c : chiavi())
        cbChiave->addItem(c.second, int(c.first));
    cmdRileggi = controllo<QPushButton>("cmdRileggi", p);
    cmdRileggi->setText(QStringLiteral("&Rileggi"));
    lbRiepilogo = etichetta(QString(), "lbRiepilogo", p);
    lbRiepilogo->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* g = new QGridLayout(p);
    g->addWidget(etichetta(QStringLiteral("&Formato:"), "lbFormato", p, cbFormato), 0, 0);
    g->addWidget(cbFormato, 0, 1);
    g->addWidget(etichetta(QStringLiteral("Risposta &esatta:"), "lbChiave", p, cbChiave), 1, 0);
    g->addWidget(cbChiave, 1, 1);
    g->addWidget(cmdRileggi, 1, 2);
    g->addWidget(lbRiepilogo, 2, 0, 1, 3);
    g->setColumnStretch(1, 1);
    g->setRowStretch(3, 1);
    connect(cmdRileggi, &QPushButton::clicked, this, [this] {
        if (Leggi(false)) MostraLettura();
    });
    setPage(PagLettura, p);
}

void frmImporta::CreaAnteprima() {
    auto* p = new QWizardPage(this);
    p->setObjectName(QStringLiteral("pagAnteprima"));
    p->setTitle(QStringLiteral("Anteprima"));
    p->setSubTitle(QStringLiteral("Ogni quesito letto. Quelli con un problema non saranno importati; la risposta "
                                  "esatta si può correggere a mano nella colonna \"Esatta\" (una lettera)."));
    tblQuesiti = controllo<QTableWidget>("tblQuesiti", p);
    tblQuesiti->setColumnCount(6);
    tblQuesiti->setHorizontalHeaderLabels({QStringLiteral("N."), QStringLiteral("Argomento"),
                                           QStringLiteral("Domanda"), QStringLiteral("Risposte"),
                                           QStringLiteral("Esatta"), QStringLiteral("Problemi")});
    tblQuesiti->setAccessibleName(QStringLiteral("Quesiti letti"));
    tblQuesiti->verticalHeader()->hide();
    tblQuesiti->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblQuesiti->setSelectionMode(QAbstractItemView::SingleSelection);
    tblQuesiti->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                QAbstractItemView::AnyKeyPressed);
    tblQuesiti->setWordWrap(false);
    for (const auto& [c, w] : {std::pair{ColNumero, 700}, std::pair{ColArgomento, 1800},
                               std::pair{ColDomanda, 4200}, std::pair{ColRisposte, 3000},
                               std::pair{ColEsatta, 750}})
        tblQuesiti->setColumnWidth(c, Px(w));
    tblQuesiti->horizontalHeader()->setStretchLastSection(true);
    lbConteggio = etichetta(QString(), "lbConteggio", p);
    ckSoloProblemi = controllo<QCheckBox>("ckSoloProblemi", p);
    ckSoloProblemi->setText(QStringLiteral("&Mostra solo i quesiti con problemi"));
    auto* v = new QVBoxLayout(p);
    v->addWidget(tblQuesiti, 1);
    auto* h = new QHBoxLayout;
    h->addWidget(lbConteggio, 1);
    h->addWidget(ckSoloProblemi);
    v->addLayout(h);
    connect(tblQuesiti, &QTableWidget::itemChanged, this, &frmImporta::EsattaCambiata);
    connect(ckSoloProblemi, &QCheckBox::toggled, this, &frmImporta::FiltraProblemi);
    setPage(PagAnteprima, p);
}

void frmImporta::CreaConcorso() {
    auto* p = new QWizardPage(this);
    p->setObjectName(QStringLiteral("pagConcorso"));
    p->setTitle(QStringLiteral("Concorso"));
    p->setSubTitle(QStringLiteral("Il concorso in cui allenarsi con questa banca: uno nuovo, oppure una versione "
                                  "più recente della banca di un concorso già importato (statistiche e storia "
                                  "seguono ogni quesito)."));
    p->setCommitPage(true);
    optNuovo = controllo<QRadioButton>("optNuovo", p);
    optNuovo->setText(QStringLiteral("Un &nuovo concorso"));
    optNuovo->setChecked(true);
    txtDescrizione = controllo<QLineEdit>("txtDescrizione", p);
    txtDescrizione->setMaxLength(int(ModConcorsi::DescrizioneMassima));
    txtDescrizione->setPlaceholderText(QStringLiteral("Comune di ... - 40 posti istruttori"));
    txtCodice = controllo<QLineEdit>("txtCodice", p);
    txtCodice->setMaxLength(int(ModConcorsi::CodiceMassimo));
    txtCodice->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9]*")),
                                                            txtCodice));
    optAggiorna = controllo<QRadioButton>("optAggiorna", p);
    optAggiorna->setText(QStringLiteral("Una &versione più recente della banca di:"));
    cbConcorso = controllo<QComboBox>("cbConcorso", p);
    tblArgomenti = controllo<QTableWidget>("tblArgomenti", p);
    tblArgomenti->setColumnCount(2);
    tblArgomenti->setHorizontalHeaderLabels({QStringLiteral("Nel documento"), QStringLiteral("Nella banca")});
    tblArgomenti->verticalHeader()->hide();
    tblArgomenti->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tblArgomenti->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                  QAbstractItemView::AnyKeyPressed);

    auto* g = new QGridLayout(p);
    g->addWidget(optNuovo, 0, 0, 1, 2);
    g->addWidget(etichetta(QStringLiteral("Nome del concorso:"), "lbDescrizione", p, txtDescrizione), 1, 0);
    g->addWidget(txtDescrizione, 1, 1);
    g->addWidget(etichetta(QStringLiteral("Codice breve (lettere e cifre, al massimo %1):")
                               .arg(ModConcorsi::CodiceMassimo),
                           "lbCodice", p, txtCodice),
                 2, 0);
    g->addWidget(txtCodice, 2, 1);
    g->addWidget(optAggiorna, 3, 0);
    g->addWidget(cbConcorso, 3, 1);
    g->addWidget(etichetta(QStringLiteral("Nomi degli &argomenti:"), "lbArgomenti", p, tblArgomenti), 4, 0, 1, 2);
    g->addWidget(tblArgomenti, 5, 0, 1, 2);
    g->setColumnStretch(1, 1);
    g->setRowStretch(5, 1);
    connect(optNuovo, &QRadioButton::toggled, this, &frmImporta::AggiornaScelta);
    connect(cbConcorso, &QComboBox::activated, optAggiorna, [this] { optAggiorna->setChecked(true); });
    setPage(PagConcorso, p);
}

void frmImporta::CreaFine() {
    auto* p = new QWizardPage(this);
    p->setObjectName(QStringLiteral("pagFine"));
    p->setTitle(QStringLiteral("Fatto"));
    lbFatto = etichetta(QString(), "lbFatto", p);
    auto* v = new QVBoxLayout(p);
    v->addWidget(lbFatto);
    v->addStretch(1);
    setPage(PagFine, p);
}

void frmImporta::initializePage(int id) {
    QWizard::initializePage(id);
    if (id == PagLettura) {
        MostraLettura();
    } else if (id == PagAnteprima) {
        RiempiAnteprima();
    } else if (id == PagConcorso) {
        cbConcorso->clear();
        for (const auto& c : ModGlobal::gConcorsi)
            if (c->Proprio) cbConcorso->addItem(c->Codice + QStringLiteral(" - ") + c->Descrizione, c->Codice);
        optAggiorna->setEnabled(cbConcorso->count() > 0);
        // The topics of the questions that will be written, in the order they come.
        QStringList argomenti;
        for (const auto& q : m_lettura.quesiti)
            if (q.problemi.isEmpty() && !argomenti.contains(q.argomento)) argomenti << q.argomento;
        tblArgomenti->setRowCount(int(argomenti.size()));
        for (int i = 0; i < argomenti.size(); ++i) {
            auto* nelDocumento = new QTableWidgetItem(argomenti[i]);
            nelDocumento->setFlags(nelDocumento->flags() & ~Qt::ItemIsEditable);
            tblArgomenti->setItem(i, 0, nelDocumento);
            tblArgomenti->setItem(i, 1, new QTableWidgetItem(argomenti[i]));
        }
        AggiornaScelta();
    }
}

bool frmImporta::validateCurrentPage() {
    switch (currentId()) {
    case PagOrigine:
        return ValidaOrigine();
    case PagLettura:
        return ValidaLettura();
    case PagAnteprima:
        return ValidaAnteprima();
    case PagConcorso:
        return ValidaConcorso();
    default:
        return true;
    }
}

bool frmImporta::ValidaOrigine() {
    const QString chiave = txtFileChiave->text().trimmed();
    if (!chiave.isEmpty() && !QFileInfo(chiave).isFile()) {
        avvisa(QStringLiteral("Il file della chiave ") + chiave + QStringLiteral(" non esiste."));
        return false;
    }
    if (optFile->isChecked()) {
        const QString file = txtFile->text().trimmed();
        if (file.isEmpty()) {
            avvisa(QStringLiteral("Indicare il file della banca da importare."));
            return false;
        }
        if (!QFileInfo(file).isFile()) {
            avvisa(QStringLiteral("Il file ") + file + QStringLiteral(" non esiste."));
            return false;
        }
        m_sorgente = m_nomeOrigine = file;
    } else {
        const QString testo = txtIndirizzo->text().trimmed();
        const QUrl url(testo, QUrl::StrictMode);
        const QString schema = url.scheme().toLower();
        if (!url.isValid() || (schema != QLatin1String("https") && schema != QLatin1String("http")) ||
            url.host().isEmpty()) {
            avvisa(QStringLiteral("L'indirizzo deve cominciare con https:// oppure http://."));
            return false;
        }
        m_scaricati = std::make_unique<QTemporaryDir>();
        if (!m_scaricati->isValid()) {
            avvisa(QStringLiteral("La banca non può essere scaricata: manca una cartella temporanea in cui "
                                  "scriverla (") +
                   m_scaricati->errorString() + QStringLiteral(")."));
            return false;
        }
        const QString destinazione = m_scaricati->filePath(nomeDaIndirizzo(url));
        cLavoro scarica(QStringLiteral("Scaricamento della banca in corso..."), true,
                        [&](cLavoro& l, QString& errore) { return Import::Scarica(url, destinazione, &l, errore); });
        if (!scarica.Esegui()) {
            if (!scarica.Annullato())
                avvisa(motivo(scarica.Errore())); // the download says it all, in full
            return false;
        }
        m_sorgente = destinazione;
        m_nomeOrigine = testo;
    }
    return Leggi(true);
}

bool frmImporta::Leggi(bool automatico) {
    Import::Opzioni o;
    if (!automatico) {
        o.formato = cbFormato->currentData().toString();
        o.chiave = Import::Chiave(cbChiave->currentData().toInt());
    }
    o.fileChiave = txtFileChiave->text().trimmed();
    Import::Lettura lettura;
    cLavoro leggi(QStringLiteral("Lettura della banca in corso..."), true, [&](cLavoro& l, QString& errore) {
        o.avanzamento = &l;
        return m_lettori.Leggi(m_sorgente, o, lettura, errore);
    });
    if (!leggi.Esegui()) {
        if (!leggi.Annullato())
            avvisa(QStringLiteral("La banca ") + m_nomeOrigine + QStringLiteral(" non può essere letta: ") +
                   motivo(leggi.Errore()));
        return false;
    }
    m_lettura = lettura;
    m_letti = lettura.quesiti;
    m_formatoUsato = o.formato == QLatin1String("auto") ? lettura.formato : o.formato;
    m_chiaveUsata = lettura.chiave;
    return true;
}

void frmImporta::MostraLettura() {
    const QSignalBlocker b1(cbFormato), b2(cbChiave);
    cbFormato->setCurrentIndex(qMax(0, cbFormato->findData(m_formatoUsato)));
    cbChiave->setCurrentIndex(qMax(0, cbChiave->findData(int(m_chiaveUsata))));
    const qsizetype tutti = m_lettura.quesiti.size(), buoni = m_lettura.Buoni();
    QString t = QStringLiteral("Letti: %1 in %2; %3 senza problemi, %4 con problemi.")
                    .arg(quanti(tutti, "quesito", "quesiti"),
                         quanti(m_lettura.argomenti.size(), "argomento", "argomenti"))
                    .arg(buoni)
                    .arg(tutti - buoni);
    for (const QString& a : m_lettura.avvisi)
        t += QLatin1Char('\n') + a;
    lbRiepilogo->setText(t);
}

bool frmImporta::ValidaLettura() {
    // Options changed and not read again yet: Avanti reads with them.
    if ((cbFormato->currentData().toString() != m_formatoUsato ||
         Import::Chiave(cbChiave->currentData().toInt()) != m_chiaveUsata) &&
        !Leggi(false))
        return false;
    MostraLettura();
    if (m_lettura.quesiti.isEmpty()) {
        avvisa(QStringLiteral("Nessun quesito letto: provare un altro formato o un altro modo di indicare la "
                              "risposta esatta."));
        return false;
    }
    return true;
}

void frmImporta::RiempiAnteprima() {
    m_riempiendo = true;
    tblQuesiti->setUpdatesEnabled(false);
    tblQuesiti->clearContents();
    tblQuesiti->setRowCount(int(m_lettura.quesiti.size()));
    for (int i = 0; i < m_lettura.quesiti.size(); ++i) {
        const Import::QuesitoLetto& q = m_lettura.quesiti[i];
        QStringList risposte;
        for (int r = 0; r < q.risposte.size(); ++r)
            risposte << lettera(r + 1) + QStringLiteral(") ") + inRiga(q.risposte[r]);
        const QString domanda = inRiga(q.testo);
        const QStringList testi = {q.numero.isEmpty() ? QString::number(i + 1) : q.numero, q.argomento, domanda, risposte.join(QStringLiteral("  ")),
                                   lettera(q.esatta), problemi(q)};
        for (int c = 0; c < testi.size(); ++c) {
            auto* voce = new QTableWidgetItem(testi[c]);
            if (c != ColEsatta) voce->setFlags(voce->flags() & ~Qt::ItemIsEditable);
            if (c == ColDomanda || c == ColRisposte) voce->setToolTip(c == ColDomanda ? domanda : risposte.join(u'\n'));
            tblQuesiti->setItem(i, c, voce);
        }
    }
    for (int i = 0; i < m_lettura.quesiti.size(); ++i)
        ColoraRiga(i);
    tblQuesiti->setUpdatesEnabled(true);
    m_riempiendo = false;
    FiltraProblemi();
    AggiornaConteggio();
}

void frmImporta::EsattaCambiata(QTableWidgetItem* voce) {
    if (m_riempiendo || !voce || voce->column() != ColEsatta) return;
    const int i = voce->row();
    if (i < 0 || i >= m_lettura.quesiti.size()) return;
    const QString t = voce->text().trimmed().toUpper();
    Import::QuesitoLetto q = m_letti[i]; // mending starts from the question as read
    bool valida = true;
    if (!t.isEmpty()) {
        const int n = t.size() == 1 ? t[0].unicode() - u'A' + 1 : 0;
        valida = n >= 1 && n <= 5 && Import::ImpostaEsatta(q, n);
        if (!valida) {
            avvisa(QStringLiteral("Il quesito %1 ha le risposte da A a %2: indicare una di queste lettere.")
                       .arg(q.numero.isEmpty() ? QString::number(i + 1) : q.numero,
                            lettera(int(qMax<qsizetype>(1, qMin<qsizetype>(q.risposte.size(), 5))))));
            q = m_lettura.quesiti[i];
        }
    }
    m_lettura.quesiti[i] = q;
    m_riempiendo = true;
    voce->setText(lettera(q.esatta));
    tblQuesiti->item(i, ColProblemi)->setText(problemi(q));
    ColoraRiga(i);
    m_riempiendo = false;
    AggiornaConteggio();
}

void frmImporta::ColoraRiga(int riga) {
    // A question that will be left out stands out in the list.
    const QBrush sfondo =
        m_lettura.quesiti[riga].problemi.isEmpty() ? QBrush() : QBrush(QColor(255, 220, 220));
    for (int c = 0; c < tblQuesiti->columnCount(); ++c)
        tblQuesiti->item(riga, c)->setBackground(sfondo);
}

void frmImporta::FiltraProblemi() {
    const bool solo = ckSoloProblemi->isChecked();
    for (int i = 0; i < tblQuesiti->rowCount() && i < m_lettura.quesiti.size(); ++i)
        tblQuesiti->setRowHidden(i, solo && m_lettura.quesiti[i].problemi.isEmpty());
}

void frmImporta::AggiornaConteggio() {
    const qsizetype buoni = m_lettura.Buoni();
    lbConteggio->setText(QStringLiteral("Da importare: %1. Esclusi per problemi: %2.")
                             .arg(quanti(buoni, "quesito", "quesiti"))
                             .arg(m_lettura.quesiti.size() - buoni));
}

bool frmImporta::ValidaAnteprima() {
    if (m_lettura.Buoni() > 0) return true;
    avvisa(QStringLiteral("Nessun quesito senza problemi da importare: correggere la risposta esatta dei "
                          "quesiti o tornare indietro e leggere il file in un altro modo."));
    return false;
}

void frmImporta::AggiornaScelta() {
    const bool nuovo = optNuovo->isChecked();
    txtDescrizione->setEnabled(nuovo);
    txtCodice->setEnabled(nuovo);
    cbConcorso->setEnabled(!nuovo);
}

bool frmImporta::ValidaConcorso() {
    const bool nuovo = optNuovo->isChecked();
    QString codice;
    if (nuovo) {
        codice = ModConcorsi::Normalizza(txtCodice->text());
        QString problema = ModConcorsi::ProblemaDescrizione(txtDescrizione->text());
        QLineEdit* campo = txtDescrizione;
        if (problema.isEmpty()) {
            problema = ModConcorsi::ProblemaCodiceNuovo(codice, ModGlobal::gConcorsi);
            campo = txtCodice;
        }
        if (!problema.isEmpty()) {
            avvisa(QStringLiteral("Il concorso non può essere creato: ") + problema + QLatin1Char('.'));
            campo->setFocus();
            return false;
        }
    } else {
        codice = cbConcorso->currentData().toString();
        if (codice.isEmpty()) return false;
    }
    // The topics under the names chosen for them.
    QHash<QString, QString> nomi;
    for (int i = 0; i < tblArgomenti->rowCount(); ++i) {
        const QString prima = tblArgomenti->item(i, 0)->text(), dopo = tblArgomenti->item(i, 1)->text().trimmed();
        if (dopo.isEmpty()) {
            avvisa(QStringLiteral("Manca il nome dell'argomento \"") + prima + QStringLiteral("\"."));
            return false;
        }
        nomi.insert(prima, dopo);
    }
    Import::Lettura scelta = m_lettura;
    for (auto& q : scelta.quesiti)
        q.argomento = nomi.value(q.argomento, q.argomento);
    QStringList argomenti;
    for (const QString& a : scelta.argomenti)
        if (const QString n = nomi.value(a, a); !argomenti.contains(n)) argomenti << n;
    scelta.argomenti = argomenti;
    return Scrivi(scelta, codice, nuovo);
}

bool frmImporta::Scrivi(const Import::Lettura& scelta, const QString& codice, bool nuovo) {
    const QString banca = PercorsoProgramma(ModConcorsi::FileBanca(codice));
    Import::Scrittura esito;
    ModAggiornamento::cConteggio conteggio;
    cLavoro scrivi(QStringLiteral("Scrittura della banca in corso..."), false, [&](cLavoro&, QString& errore) {
        if (nuovo) {
            if (!Import::ScriviBanca(scelta, banca, esito, errore)) return false;
            if (ModConcorsi::Aggiungi(codice, txtDescrizione->text(), errore)) return true;
            QFile::remove(banca);
            return false;
        }
        // A newer version: beside the bank, then in its place with the statistics carried over.
        const QString nuova = banca + QStringLiteral(".importata");
        const bool ok = Import::ScriviBanca(scelta, nuova, esito, errore) &&
                        ModAggiornamento::AggiornaBanca(banca, nuova, conteggio, errore);
        QFile::remove(nuova);
        return ok;
    });
    if (!scrivi.Esegui()) {
        avvisa(QStringLiteral("La banca non è stata scritta: ") + motivo(scrivi.Errore()));
        return false;
    }
    m_codice = codice;
    QString descrizione;
    for (const auto& c : ModGlobal::gConcorsi)
        if (c->Codice == codice) descrizione = c->Descrizione;
    const QString quesiti = quanti(esito.quesiti, "quesito", "quesiti"),
                  argomenti = quanti(esito.argomenti, "argomento", "argomenti");
    QString t = nuovo ? QStringLiteral("Il concorso %1 (%2) è stato creato: %3 in %4.")
                            .arg(codice, descrizione, quesiti, argomenti)
                      : QStringLiteral("La banca del concorso %1 (%2) è stata aggiornata: %3 in %4. Statistiche "
                                       "e storia seguono ogni quesito: %5 conservati, %6 nuovi, %7 eliminati.")
                            .arg(codice, descrizione, quesiti, argomenti, QString::number(conteggio.conservati),
                                 QString::number(conteggio.nuovi), QString::number(conteggio.eliminati));
    for (const QString& a : esito.avvisi)
        t += QLatin1Char('\n') + a;
    lbFatto->setText(t + QStringLiteral("\n\nPremere \"Fine\" per aprire il concorso."));
    return true;
}
