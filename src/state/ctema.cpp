#include "ctema.h"

#include "state/modglobal.h"

std::shared_ptr<cTema> cTemi::Item(qint32 posizione) const {
    return posizione >= 1 && posizione <= Count() ? m_voci[size_t(posizione - 1)] : nullptr;
}

std::shared_ptr<cTema> cTemi::Item(const QString& chiave) const {
    for (const auto& t : m_voci)
        if (t->Chiave == chiave) return t;
    return nullptr;
}

namespace ModThemes {

std::shared_ptr<cTema> NuovoTema(const QString& Chiave, const QString& Nome) {
    auto t = std::make_shared<cTema>();
    t->Chiave = Chiave;
    t->Nome = Nome;
    ModGlobal::gTemi.Add(t);
    return t;
}

namespace {
// The chosen and pointed-at states follow one rule: g is the green level, p the pale one.
void statiEvidenziati(cTema& t, int g, int p) {
    t.Color_S1_AnswerSide = RGB(0, g, 0);
    t.Color_S1_AnswerLetter = RGB(g, g, g);
    t.Color_S1_AnswerBox = RGB(p, g, p);
    t.Color_S1_AnswerText = RGB(0, 0, 128);
    t.Color_S2_AnswerSide = RGB(96, 255, 255);
    t.Color_S2_AnswerLetter = RGB(255, 0, 0);
    t.Color_S2_AnswerBox = RGB(192, 255, 255);
    t.Color_S2_AnswerText = RGB(0, 0, 128);
}
} // namespace

void CostruisciTemi() {
    ModGlobal::gTemi.Clear();

    auto t = NuovoTema(QStringLiteral("default"), QStringLiteral("Aspetto standard"));
    t->Color_Background = RGB(0, 0, 128);
    t->Color_LeftBand = RGB(0, 0, 96);
    t->Color_QuestionFore = RGB(255, 255, 255);
    t->Color_Argomento = RGB(255, 255, 192);
    t->Color_Tab_Background = RGB(192, 192, 255);
    t->Color_Tab_Foreground = RGB(0, 0, 0);
    t->Color_TopB_Background = RGB(255, 255, 255);
    t->Color_TopB_Logo = RGB(160, 160, 160);
    t->Color_TopB_Counter = RGB(0, 128, 128);
    t->Color_TopB_NumeroDom = RGB(0, 0, 0);
    t->Color_S0_AnswerSide = RGB(255, 255, 192);
    t->Color_S0_AnswerLetter = RGB(192, 192, 192);
    t->Color_S0_AnswerBox = RGB(255, 224, 192);
    t->Color_S0_AnswerText = RGB(0, 0, 128);
    statiEvidenziati(*t, 255, 160);

    t = NuovoTema(QStringLiteral("bright"), QStringLiteral("Colori chiari"));
    t->Color_Background = RGB(255, 255, 255);
    t->Color_LeftBand = RGB(224, 224, 224);
    t->Color_QuestionFore = RGB(0, 0, 0);
    t->Color_Argomento = RGB(96, 96, 96);
    t->Color_Tab_Background = RGB(255, 255, 255);
    t->Color_Tab_Foreground = RGB(0, 0, 255);
    t->Color_TopB_Background = RGB(176, 192, 208);
    t->Color_TopB_Logo = RGB(255, 255, 224);
    t->Color_TopB_Counter = RGB(0, 0, 96);
    t->Color_TopB_NumeroDom = RGB(0, 0, 0);
    t->Color_S0_AnswerSide = RGB(255, 255, 192);
    t->Color_S0_AnswerLetter = RGB(192, 192, 192);
    t->Color_S0_AnswerBox = RGB(255, 224, 192);
    t->Color_S0_AnswerText = RGB(0, 0, 128);
    statiEvidenziati(*t, 255, 160);
    t->Flag_DarkStats = true;

    t = NuovoTema(QStringLiteral("dark"), QStringLiteral("Colori scuri"));
    t->Color_Background = RGB(0, 0, 0);
    t->Color_LeftBand = RGB(0, 0, 64);
    t->Color_QuestionFore = RGB(224, 224, 224);
    t->Color_Argomento = RGB(255, 255, 192);
    t->Color_Tab_Background = RGB(48, 48, 112);
    t->Color_Tab_Foreground = RGB(192, 192, 192);
    t->Color_TopB_Background = RGB(64, 64, 96);
    t->Color_TopB_Logo = RGB(160, 160, 160);
    t->Color_TopB_Counter = RGB(0, 128, 128);
    t->Color_TopB_NumeroDom = RGB(224, 96, 192);
    t->Color_S0_AnswerSide = RGB(112, 128, 144);
    t->Color_S0_AnswerLetter = RGB(96, 96, 96);
    t->Color_S0_AnswerBox = RGB(64, 64, 128);
    t->Color_S0_AnswerText = RGB(255, 255, 255);
    statiEvidenziati(*t, 208, 128);
}

} // namespace ModThemes
