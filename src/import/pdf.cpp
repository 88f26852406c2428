#include "import/contenitori.h"
#include "import/interni.h"

#include <QFile>
#include <QFileInfo>

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <cmath>
#include <memory>
#include <unordered_map>

namespace Import {
namespace {

// The face's name says whether it is bold: "Arial-BoldMT", "ABCDEF+DejaVuSans-Bold", "Arial,Bold",
// "Helvetica-Black".
bool NomeGrassetto(const std::string& font) {
    static const char* const segni[] = {"Bold", "bold", "BOLD", "Black", "Heavy", ",B", "Semibold", "Demi"};
    for (const char* s : segni)
        if (font.find(s) != std::string::npos) return true;
    return false;
}

// A word as text: typeset ligatures ("ﬁ" in "deﬁnizione") spelt out, soft hyphens dropped, so that the
// words read match the words typed.
QString DaUstring(const poppler::ustring& u) {
    QString t = QString::fromUtf16(reinterpret_cast<const char16_t*>(u.data()), qsizetype(u.size()));
    bool legature = false;
    for (QChar c : t)
        legature |= c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06;
    if (legature) t = t.normalized(QString::NormalizationForm_KC);
    t.remove(QChar(0x00AD));
    return t;
}

// A word placed along its line: `lungo` runs with the reading direction, `across` across it.
struct Parola {
    QString testo;
    bool grassetto = false;
    bool spazioDopo = false;
    double inizio = 0, fine = 0, centro = 0, altezza = 0;
};

Parola Colloca(const poppler::text_box& b, int rotazione) {
    const poppler::rectf r = b.bbox();
    Parola p;
    switch (rotazione) {
    case 1: // top to bottom
        p = {QString(), false, false, r.top(), r.bottom(), -(r.left() + r.right()) / 2, r.width()};
        break;
    case 2: // upside down
        p = {QString(), false, false, -r.right(), -r.left(), -(r.top() + r.bottom()) / 2, r.height()};
        break;
    case 3: // bottom to top
        p = {QString(), false, false, -r.bottom(), -r.top(), (r.left() + r.right()) / 2, r.width()};
        break;
    default:
        p = {QString(), false, false, r.left(), r.right(), (r.top() + r.bottom()) / 2, r.height()};
    }
    p.spazioDopo = b.has_space_after();
    return p;
}

// Poppler gives the words of a page in reading order (columns one after the other); a line ends where the
// next word is not beside the last one on the same baseline.
void RigheDellaPagina(const poppler::page& pagina, int numeroPagina, Testo& testo,
                      std::unordered_map<std::string, bool>& grassetti) {
    std::vector<poppler::text_box> scatole = pagina.text_list(poppler::page::text_list_include_font);
    if (scatole.empty()) return;
    // Text at another angle than most of the page (a stamp, a watermark) is not part of the lines.
    int conta[4] = {0, 0, 0, 0};
    for (const auto& b : scatole)
        ++conta[((b.rotation() % 4) + 4) % 4];
    int rotazione = 0;
    for (int r = 1; r < 4; ++r)
        if (conta[r] > conta[rotazione]) rotazione = r;

    Riga riga;
    bool aperta = false;
    Parola ultima;
    double centroRiga = 0, altezzaRiga = 0;
    const auto chiudi = [&]() {
        if (aperta && !riga.frammenti.isEmpty()) {
            riga.pagina = numeroPagina;
            riga.numero = testo.righe.size() + 1;
            testo.righe.append(std::move(riga));
        }
        riga = Riga();
        aperta = false;
    };
    for (const auto& b : scatole) {
        if (((b.rotation() % 4) + 4) % 4 != rotazione) continue;
        Parola p = Colloca(b, rotazione);
        p.testo = DaUstring(b.text());
        if (p.testo.isEmpty()) continue;
        if (b.has_font_info()) {
            const std::string font = b.get_font_name(0);
            auto it = grassetti.find(font);
            if (it == grassetti.end()) it = grassetti.emplace(font, NomeGrassetto(font)).first;
            p.grassetto = it->second;
        }
        const double altezza = std::max(p.altezza, 0.1);
        if (aperta) {
            const bool stessaRiga =
                std::fabs(p.centro - centroRiga) <= 0.5 * std::max(altezza, altezzaRiga) &&
                p.inizio >= ultima.fine - 0.5 * altezza;
            if (!stessaRiga) {
                chiudi();
            } else if (ultima.spazioDopo || p.inizio - ultima.fine > 0.15 * altezza) {
                Interni::Aggiungi(riga, QStringLiteral(" "), ultima.grassetto && p.grassetto);
            }
        }
        if (!aperta) {
            aperta = true;
            centroRiga = p.centro;
            altezzaRiga = altezza;
        }
        Interni::Aggiungi(riga, p.testo, p.grassetto);
        ultima = std::move(p);
    }
    chiudi();
}

void Silenzio(const std::string&, void*) {
}

} // namespace

bool LeggiPdf(const QString& percorso, Testo& testo, QString& errore) {
    testo = Testo();
    const QString nome = Interni::Nome(percorso);
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly)) {
        errore = QStringLiteral("Impossibile aprire il file %1: %2").arg(nome, file.errorString());
        return false;
    }
    file.close();
    // Poppler's complaints about damaged files would only reach standard error; the message below says it.
    poppler::set_debug_error_function(&Silenzio, nullptr);
    const std::unique_ptr<poppler::document> doc(
        poppler::document::load_from_file(QFile::encodeName(percorso).toStdString()));
    if (!doc) {
        errore =
            QStringLiteral("Il file %1 non è un PDF leggibile (è danneggiato o non è un PDF).").arg(nome);
        return false;
    }
    if (doc->is_locked()) {
        errore = QStringLiteral("Il PDF %1 è protetto da una password: aprirlo non è possibile.").arg(nome);
        return false;
    }
    const int pagine = doc->pages();
    if (pagine <= 0) {
        errore = QStringLiteral("Il PDF %1 non contiene pagine.").arg(nome);
        return false;
    }
    std::unordered_map<std::string, bool> grassetti;
    for (int i = 0; i < pagine; ++i) {
        const std::unique_ptr<poppler::page> pagina(doc->create_page(i));
        if (pagina) RigheDellaPagina(*pagina, i + 1, testo, grassetti);
    }
    bool qualcosa = false;
    for (const Riga& r : testo.righe)
        if (!r.Testo().trimmed().isEmpty()) {
            qualcosa = true;
            break;
        }
    if (!qualcosa) {
        testo = Testo();
        errore = QStringLiteral("Il PDF %1 non contiene testo (è una scansione?): serve un PDF con il testo, "
                                "non con le immagini delle pagine.")
                     .arg(nome);
        return false;
    }
    return true;
}

} // namespace Import
