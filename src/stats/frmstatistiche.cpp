#include "frmstatistiche.h"

#include "bank/cdocumento.h"
#include "bank/cquesito.h"
#include "bank/modencoding.h"
#include "common/cartella.h"
#include "common/finestre.h"
#include "common/frmmodal.h"
#include "common/salvataggio.h"
#include "common/testo.h"
#include "common/testo1252.h"
#include "state/crecordbase.h"
#include "state/modglobal.h"
#include "stats/esportastatistiche.h"
#include "stats/salvaesportazione.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <vector>

using ModFinestre::Px;
using namespace ModGlobal;

namespace {
struct cColonna {
    const char* intestazione;
    int larghezza;   // hundredths of a millimetre
    const char* tag; // "a": the first sort on it is ascending
};
const cColonna Colonne[] = {{"Codice", 1499, "a"}, {"Argomento", 2293, "a"}, {"Testo", 8114, "a"},
                            {"N.Vis", 1323, "d"},  {"N.OK", 1323, "d"},      {"N.Err", 1323, "d"},
                            {"E", 617, ""}};

// The question as the test window shows it, on one line: markup of the display left out.
QString TestoSuUnaRiga(QString t) {
    static const QRegularExpression pre(QStringLiteral("</?pre>"), QRegularExpression::CaseInsensitiveOption);
    // Most texts have no "pre>": a plain search for '>' rules them out cheaply.
    for (qsizetype i = t.indexOf(QLatin1Char('>')); i >= 0; i = t.indexOf(QLatin1Char('>'), i + 1))
        if (i >= 3 &&
            QStringView(t).sliced(i - 3, 3).compare(QLatin1String("pre"), Qt::CaseInsensitive) == 0) {
            t.remove(pre);
            break;
        }
    return t.simplified();
}

QString seiCaratteri(qint32 n) {
    return QStringLiteral("%1").arg(n, 6);
}

// The order of QString::compare(..., Qt::CaseInsensitive), made once per text: each code point
// folded as that comparison folds it, so plain comparison of the keys gives the same order.
// Simple folding keeps a code point in its plane, so the text is folded in place.
QString ChiaveOrdine(QString t) {
    char16_t* u = reinterpret_cast<char16_t*>(t.data());
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = u[i];
        if (c < 0x80) {
            if (c >= u'A' && c <= u'Z') u[i] = char16_t(c + 32);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            const char32_t f = QChar::toCaseFolded(QChar::surrogateToUcs4(c, u[i + 1]));
            u[i] = QChar::highSurrogate(f);
            u[++i] = QChar::lowSurrogate(f);
        } else {
            u[i] = char16_t(QChar::toCaseFolded(char32_t(c)));
        }
    }
    return t;
}
} // namespace

// One row per question, held as values: numbers compare as numbers, texts by a key folded once,
// and a sort permutes row numbers. Cell texts are made when shown.
class frmStatistiche::cRighe : public QAbstractTableModel {
public:
    struct cRiga {
        const cQuesito* quesito;
        qint32 visualizzate, esatte, sbagliate;
        bool errata;
    };

    explicit cRighe(QObject* genitore) : QAbstractTableModel(genitore) {
        // The text keys are made a slice at a time while the window waits for the user, so that a
        // click on a text column seldom has to make them.
        m_preparazione.setInterval(0);
        QObject::connect(&m_preparazione, &QTimer::timeout, this, [this] {
            if (!Prepara(2, 1000) && !Prepara(1, 1000)) m_preparazione.stop();
        });
    }

    // Rows in the order of the list given, then sorted when colonna is a column.
    void Imposta(std::shared_ptr<cQuesiti> quesiti, std::vector<cRiga> righe, int colonna,
                 Qt::SortOrder verso) {
        beginResetModel();
        m_quesiti = std::move(quesiti); // keeps the rows' questions alive
        m_righe = std::move(righe);
        m_ordine.resize(m_righe.size());
        for (size_t i = 0; i < m_ordine.size(); ++i)
            m_ordine[i] = int(i);
        for (auto& c : m_chiavi)
            c.clear();
        if (colonna >= 0) Permuta(colonna, verso);
        endResetModel();
        m_preparazione.start();
    }

    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(m_ordine.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : 7; }

    QVariant data(const QModelIndex& i, int ruolo) const override {
        if (!i.isValid() || i.row() >= rowCount()) return {};
        const int c = i.column();
        if (ruolo == Qt::DisplayRole || ruolo == Qt::EditRole) return Testo(m_ordine[i.row()], c);
        if (ruolo == Qt::TextAlignmentRole) {
            if (c == 0 || (c >= 3 && c <= 5)) return int(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 6) return int(Qt::AlignCenter);
        }
        return {};
    }

    QVariant headerData(int sezione, Qt::Orientation o, int ruolo) const override {
        if (o != Qt::Horizontal || sezione < 0 || sezione >= 7) return {};
        if (ruolo == Qt::DisplayRole || ruolo == Qt::EditRole)
            return QLatin1String(Colonne[sezione].intestazione);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& i) const override {
        return i.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
    }

    // Stable on the present order, as a list sorting its items: equal rows keep their places.
    void Ordina(int colonna, Qt::SortOrder verso) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        const QModelIndexList prima = persistentIndexList();
        const std::vector<int> vecchio = prima.isEmpty() ? std::vector<int>() : m_ordine;
        Permuta(colonna, verso);
        if (!prima.isEmpty()) {
            std::vector<int> riga(m_ordine.size());
            for (size_t r = 0; r < m_ordine.size(); ++r)
                riga[size_t(m_ordine[r])] = int(r);
            QModelIndexList dopo;
            dopo.reserve(prima.size());
            for (const QModelIndex& i : prima)
                dopo << index(riga[size_t(vecchio[size_t(i.row())])], i.column());
            changePersistentIndexList(prima, dopo);
        }
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

private:
    void Permuta(int colonna, Qt::SortOrder verso) {
        switch (colonna) {
        case 0:
            OrdinaPer([this](int r) { return m_righe[r].quesito->IDGazzetta; }, verso);
            break;
        case 3:
            OrdinaPer([this](int r) { return m_righe[r].visualizzate; }, verso);
            break;
        case 4:
            OrdinaPer([this](int r) { return m_righe[r].esatte; }, verso);
            break;
        case 5:
            OrdinaPer([this](int r) { return m_righe[r].sbagliate; }, verso);
            break;
        case 6:
            OrdinaPer([this](int r) { return m_righe[r].errata; }, verso);
            break;
        default: {
            const std::vector<QString>& chiavi = Chiavi(colonna);
            OrdinaPer([&chiavi](int r) -> const QString& { return chiavi[size_t(r)]; }, verso);
        }
        }
    }

    QString Testo(int r, int c) const {
        const cRiga& riga = m_righe[size_t(r)];
        switch (c) {
        case 0:
            return seiCaratteri(riga.quesito->IDGazzetta);
        case 1:
            return riga.quesito->Argomento() ? riga.quesito->Argomento()->Descrizione : QString();
        case 2:
            return TestoSuUnaRiga(riga.quesito->VisualDescrizione());
        case 3:
            return seiCaratteri(riga.visualizzate);
        case 4:
            return seiCaratteri(riga.esatte);
        case 5:
            return seiCaratteri(riga.sbagliate);
        default:
            return riga.errata ? QStringLiteral("X") : QString();
        }
    }

    // The keys of a text column for every row, those not made yet made now.
    const std::vector<QString>& Chiavi(int colonna) {
        Prepara(colonna, m_righe.size());
        return m_chiavi[colonna == 1 ? 0 : 1];
    }

    // Up to quante more keys of the column; false when they were all made already.
    bool Prepara(int colonna, size_t quante) {
        std::vector<QString>& k = m_chiavi[colonna == 1 ? 0 : 1];
        if (k.size() >= m_righe.size()) return false;
        k.reserve(m_righe.size());
        for (size_t r = k.size(); r < m_righe.size() && quante > 0; ++r, --quante) {
            // Questions of one topic share its key: one fold, and equal keys compare at once.
            if (colonna == 1 && r > 0 &&
                m_righe[r].quesito->Argomento() == m_righe[r - 1].quesito->Argomento())
                k.push_back(k[r - 1]);
            else
                k.push_back(ChiaveOrdine(Testo(int(r), colonna)));
        }
        return true;
    }

    template <class Chiave> void OrdinaPer(Chiave chiave, Qt::SortOrder verso) {
        if (verso == Qt::AscendingOrder)
            std::stable_sort(m_ordine.begin(), m_ordine.end(),
                             [&chiave](int a, int b) { return chiave(a) < chiave(b); });
        else
            std::stable_sort(m_ordine.begin(), m_ordine.end(),
                             [&chiave](int a, int b) { return chiave(b) < chiave(a); });
    }

    std::shared_ptr<cQuesiti> m_quesiti;
    std::vector<cRiga> m_righe;
    std::vector<int> m_ordine;        // shown row -> m_righe
    std::vector<QString> m_chiavi[2]; // Argomento, Testo
    QTimer m_preparazione;
};

namespace {
QLabel* etichetta(QWidget* genitore, const char* nome, const QString& testo, int x, int y) {
    auto* l = new QLabel(testo, genitore);
    l->setObjectName(QLatin1String(nome));
    l->move(Px(x), Px(y));
    l->adjustSize();
    return l;
}
} // namespace

frmStatistiche::frmStatistiche(QWidget* genitore) : QDialog(genitore) {
    setObjectName(QStringLiteral("frmStatistiche"));
    ModFinestre::PreparaCaratteri();
    setWindowTitle(QStringLiteral("Statistiche"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // One row below the designed window holds the export.
    setFixedSize(Px(10020), Px(6990 + 480));

    auto* label2 = etichetta(this, "Label2", QStringLiteral("Statistiche dell'argomento:"), 120, 210);
    cbArgomenti = new QComboBox(this);
    cbArgomenti->setObjectName(QStringLiteral("cbArgomenti"));
    // Where the font that stands in for the design's is wider, the list starts after the label.
    const int sinistra = qMax(Px(2040), label2->x() + label2->width() + 6);
    cbArgomenti->setGeometry(sinistra, Px(150), Px(2040 + 3675) - sinistra, Px(315));
    label2->setBuddy(cbArgomenti);
    auto* label1 = etichetta(
        this, "Label1",
        QStringLiteral("Cliccare sulle intestazioni delle colonne per cambiare l'ordinamento delle righe. "),
        6270, 45);
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(9);
    f.setBold(true);
    label1->setFont(f);
    label1->setWordWrap(true);
    label1->setGeometry(Px(6270), Px(45), Px(3600), Px(495));
    QPalette p = label1->palette();
    p.setColor(QPalette::WindowText, QColor(128, 0, 128));
    label1->setPalette(p);

    lvDomande = new QTreeView(this);
    lvDomande->setObjectName(QStringLiteral("lvDomande"));
    lvDomande->setGeometry(Px(90), Px(570), Px(9825), Px(5775));
    lvDomande->setRootIsDecorated(false);
    lvDomande->setUniformRowHeights(true);
    m_righe = new cRighe(lvDomande);
    lvDomande->setModel(m_righe);
    const double dpi = screen() ? screen()->logicalDotsPerInchX() : 96.0;
    for (int i = 0; i < 7; ++i)
        lvDomande->setColumnWidth(i, qRound(Colonne[i].larghezza / 2540.0 * dpi));
    lvDomande->header()->setSectionsClickable(true);
    lvDomande->header()->setSortIndicatorShown(false);
    connect(lvDomande->header(), &QHeaderView::sectionClicked, this, &frmStatistiche::ClicColonna);

    auto* label4 = etichetta(this, "Label4", QStringLiteral("NB:"), 240, 6420);
    QFont nb = label4->font();
    nb.setBold(true);
    nb.setUnderline(true);
    label4->setFont(nb);
    label4->adjustSize();
    auto* label3 =
        etichetta(this, "Label3",
                  QStringLiteral("La colonna \"E\" indica le domande a cui hai risposto almeno una volta in "
                                 "maniera ERRATA."),
                  630, 6420);
    QFont f3(QStringLiteral("Arial"));
    f3.setStyleHint(QFont::SansSerif);
    f3.setPointSizeF(8.25);
    f3.setBold(true);
    label3->setFont(f3);
    label3->setWordWrap(true);
    label3->setGeometry(Px(630), Px(6420), Px(4035), Px(465));

    cmdAzzeraRispErrate = new QPushButton(QStringLiteral("Azzera risp. errate"), this);
    cmdAzzeraRispErrate->setObjectName(QStringLiteral("cmdAzzeraRispErrate"));
    cmdAzzeraRispErrate->setGeometry(Px(4860), Px(6450), Px(1635), Px(435));
    cmdAzzera = new QPushButton(QStringLiteral("Azzera statistiche"), this);
    cmdAzzera->setObjectName(QStringLiteral("cmdAzzera"));
    cmdAzzera->setGeometry(Px(6570), Px(6450), Px(1635), Px(435));
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    cmdChiudi->setGeometry(Px(8280), Px(6450), Px(1635), Px(435));
    QFont grassetto = cmdChiudi->font();
    grassetto.setBold(true);
    cmdChiudi->setFont(grassetto);
    cmdEsportaCsv = new QPushButton(QStringLiteral("Esporta CSV..."), this);
    cmdEsportaCsv->setObjectName(QStringLiteral("cmdEsportaCsv"));
    cmdEsportaCsv->setGeometry(Px(8280), Px(6960), Px(1635), Px(435));
    cmdEsportaCsv->setToolTip(QStringLiteral("Salva le righe dell'elenco in un file per il foglio di calcolo "
                                             "(separatore \";\", UTF-8)"));
    for (QPushButton* b : {cmdAzzeraRispErrate, cmdAzzera, cmdChiudi, cmdEsportaCsv}) {
        b->setAutoDefault(false);
        ModFinestre::AdattaTesto(b);
    }
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject); // Esc presses it too
    connect(cmdAzzera, &QPushButton::clicked, this, [this] { Azzera(Azzeramento::Statistiche); });
    connect(cmdEsportaCsv, &QPushButton::clicked, this, &frmStatistiche::EsportaCsv);
    connect(cmdAzzeraRispErrate, &QPushButton::clicked, this,
            [this] { Azzera(Azzeramento::RisposteErrate); });
    connect(cbArgomenti, &QComboBox::activated, this, [this](int indice) {
        if (m_riempimento) return;
        m_argomento = indice;
        Analizza();
    });

    m_primaAttivazione = true;
    m_argomento = gIDArgomento;
    m_riempimento = false;
    RiempiArgomenti();
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

frmStatistiche::~frmStatistiche() = default;

void frmStatistiche::RiempiArgomenti() {
    m_riempimento = true;
    cbArgomenti->clear();
    cDocumento doc;
    doc.LoadArgomentiFromText(gNomeFile);
    cbArgomenti->addItem(QStringLiteral("TUTTI GLI ARGOMENTI"));
    cbArgomenti->setCurrentIndex(0);
    if (doc.Argomenti()->Count() >= 2)
        for (const auto& a : *doc.Argomenti()) {
            cbArgomenti->addItem(a->Descrizione);
            if (a->Descrizione.compare(gDescrizioneArgomento, Qt::CaseInsensitive) == 0)
                cbArgomenti->setCurrentIndex(cbArgomenti->count() - 1);
        }
    m_riempimento = false;
}

void frmStatistiche::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_primaAttivazione) {
        m_primaAttivazione = false;
        QTimer::singleShot(0, this, &frmStatistiche::Analizza);
    }
}

void frmStatistiche::Analizza() {
    ModFunzioni::EseguiModale(this);
}

void frmStatistiche::Execute() {
    m_statistiche = std::make_shared<cRecordBase>();
    const bool aperto = m_statistiche->OpenExisting(PercorsoProgramma(NomeFileRecordBase()));
    m_banca = std::make_shared<cDocumento>();
    m_banca->LoadFromText(PercorsoProgramma(gNomeFile));
    m_quesiti = m_banca->Quesiti();
    if (m_argomento < 1) {
        setWindowTitle(QStringLiteral("Statistiche di tutti gli argomenti"));
    } else {
        const auto argomento = m_banca->Argomenti()->Item(m_argomento);
        m_quesiti = m_quesiti->FilterByArgomento(argomento.get());
        setWindowTitle(QStringLiteral("Statistiche dell'argomento:  ") + argomento->Descrizione);
    }

    // The list never sorts by itself (that would also make the headers unclickable): the window
    // sorts it on each header click and after each fill.
    std::vector<cRighe::cRiga> righe;
    righe.reserve(size_t(m_quesiti->Count()));
    const cRecordBase::cLetturaBlocco lettura(*m_statistiche, m_banca->Quesiti()->Count());
    for (const auto& q : *m_quesiti) {
        if (q->Difficolta == 9) continue;
        cRecordSpec r;
        if (aperto) {
            try {
                r = m_statistiche->ReadRecord(q->Codice);
            } catch (...) {
            }
        }
        righe.push_back({q.get(), r.nVisualizzate, r.nEsatte, r.nSbagliate, r.bnUltimoEsito == 2});
    }
    m_righe->Imposta(m_quesiti, std::move(righe), m_ordinata ? m_colonnaOrdine : -1, m_verso);
}

void frmStatistiche::EsportaCsv() {
    if (!m_quesiti) return;
    ModEsportazione::Salva(
        this, QStringLiteral("Esporta le statistiche"), QStringLiteral("File CSV"), QStringLiteral("csv"),
        QFileInfo(gNomeFile).completeBaseName() + QStringLiteral("-statistiche.csv"),
        [this](const QString& percorso, QString& errore) {
            return SalvaFile(percorso, ModEsportaStatistiche::Csv(*m_quesiti, m_statistiche.get()), errore);
        });
}

void frmStatistiche::ClicColonna(int colonna) {
    if (colonna < 0 || colonna >= 7) return;
    if (m_ordinata && colonna == m_colonnaOrdine) {
        m_verso = m_verso == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
    } else {
        m_verso = QByteArray(Colonne[colonna].tag).contains('a') ? Qt::AscendingOrder : Qt::DescendingOrder;
        m_colonnaOrdine = colonna;
        m_ordinata = true;
    }
    m_righe->Ordina(m_colonnaOrdine, m_verso);
    lvDomande->header()->setSortIndicatorShown(true);
    lvDomande->header()->setSortIndicator(m_colonnaOrdine, m_verso);
}

void frmStatistiche::Azzera(Azzeramento tipo) {
    // The text names the topic the window shows now.
    const QString argomento = cbArgomenti->currentText();
    const QString testo =
        tipo == Azzeramento::Statistiche
            ? QStringLiteral("Vuoi davvero azzerare tutte le statistiche di ") + argomento +
                  QStringLiteral("?")
            : QStringLiteral(
                  "Vuoi davvero azzerare l'elenco delle domande a cui hai risposto in maniera errata di ") +
                  argomento + QStringLiteral("?");
    if (ModFinestre::MsgBox(testo, QStringLiteral("Attenzione!"), ModFinestre::Icona::Avviso,
                            ModFinestre::Pulsanti::SiNo,
                            ModFinestre::Risposta::No) != ModFinestre::Risposta::Si)
        return;
    if (m_statistiche && m_statistiche->Initialized() && m_quesiti) {
        try {
            for (const auto& q : *m_quesiti) { // annulled questions too
                if (tipo == Azzeramento::Statistiche) {
                    m_statistiche->WriteRecord(q->Codice, cRecordSpec());
                } else {
                    cRecordSpec r = m_statistiche->ReadRecord(q->Codice);
                    if (r.bnUltimoEsito == 2) {
                        r.bnUltimoEsito = 1;
                        m_statistiche->WriteRecord(q->Codice, r);
                    }
                }
            }
        } catch (...) {
            // A file that cannot be written keeps its values; the list shows them as they are.
        }
    }
    Analizza();
}
