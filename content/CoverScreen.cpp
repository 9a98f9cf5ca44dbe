#include "content/CoverScreen.h"

#include "content/ContentServer.h"
#include "content/Variabili_Globali.h"
#include "engine/services/Settings.h"

namespace content {

namespace {
constexpr float kFadeRate = 1.4f;  // alpha per second
}

void CoverScreen::VisualizzaCopertina() { StartTask(Visualizza_Copertina()); }

void CoverScreen::Accedi() { engine::LoadScene(kContentScene); }

void CoverScreen::Azzera() {
    // No save asked: the settings write it out at an orderly shutdown.
    engine::Services::GetSettings().SetString(kCodKey, "");
    engine::LoadScene(kScanScene);
    CD = false;
}

void CoverScreen::StartRule() {
    auto& settings = engine::Services::GetSettings();
    if (!settings.HasKey(kCodKey) || CD || settings.GetString(kCodKey).empty()) {
        engine::LoadScene(kScanScene);
        return;
    }
    CD = true;
    Cod->text = settings.GetString(kCodKey);
    // After a restart no scan has set it, and entering must open the book that is shown.
    Variabili_Globali::Cod = Cod->text;
    StartTask(Carica_dati());
}

engine::Task CoverScreen::Carica_dati() {
    auto request = CheckRequest(Servers::first, engine::Services::GetSettings().GetString(kCodKey));
    co_await request.Send();
    if (IsUsable(request.Result())) {
        engine::Log::Info("Carico Dati");
        Variabili_Globali::copertina = CoverName(request.Text());
        StartTask(CaricaCopertina());
    }
}

engine::Task CoverScreen::CaricaCopertina() {
    engine::Log::Info("Carico Copertina: " + engine::Services::GetSettings().GetString(kCodKey));
    {
        auto request = engine::WebRequest::GetPicture(
            CoverAddress(Servers::first, Variabili_Globali::copertina), false);
        co_await request.Send();
        if (request.Result() == engine::WebResult::Success) {
            ImmagineCopertina->texture = request.Picture();
            StartTask(FadeIn());
        } else {
            engine::Log::Info(request.Error());
        }
    }  // the request is let go before the wait
    co_await engine::Seconds{0.1};
}

engine::Task CoverScreen::Visualizza_Copertina() {
    engine::Log::Info("Visualizza Cop: " + Variabili_Globali::Cod);
    StartTask(Carica_dati());
    co_await engine::Seconds{0.5};
}

engine::Task CoverScreen::FadeIn() {
    // Read through the Ref at every step: the panel may go while we wait.
    Copertina->alpha = 0;
    Copertina->interactable = false;
    Copertina->blocksRaycasts = false;
    while (Copertina->alpha < 1) {
        float step = engine::Time::FrameTime() * kFadeRate;
        if (Copertina->alpha + step > 1) {
            Copertina->alpha = 1;
            continue;
        }
        Copertina->alpha += step;
        Copertina->interactable = true;
        Copertina->blocksRaycasts = true;
        co_await engine::NextFrame{};
    }
}

void CoverScreen::startFadein() { StartTask(FadeIn()); }

}  // namespace content
