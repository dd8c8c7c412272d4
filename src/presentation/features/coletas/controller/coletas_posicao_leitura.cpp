#include "presentation/features/coletas/controller/coletas_posicao_leitura.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"

#include <QObject>

#include <qcoro/qcorosignal.h>

namespace qv {
namespace {

// One reading that reports here when it ends; the wizard stops waiting at
// the time limit, whichever comes first.
class ColetasPosicaoEspera : public QObject {
    Q_OBJECT
public:
    bool terminada = false;
    ColetasPosicao posicao;

Q_SIGNALS:
    void pronta();
};

QCoro::Task<ColetasPosicao> lerSemLimite(std::shared_ptr<DeviceLocationSource> source,
                                         std::chrono::milliseconds limite) {
    const auto negada = [](LocationPermission p) {
        return p == LocationPermission::denied || p == LocationPermission::deniedForever;
    };
    try {
        auto consultando = source->checkPermission();
        LocationPermission permissao = co_await std::move(consultando);
        if (permissao == LocationPermission::denied) {
            auto pedindo = source->requestPermission();
            permissao = co_await std::move(pedindo);
        }
        if (negada(permissao)) {
            co_return ColetasPosicao{};
        }
        auto lendo = source->currentPosition(limite);
        const std::optional<GeoPosition> posicao = co_await std::move(lendo);
        if (!posicao) {
            co_return ColetasPosicao{};
        }
        co_return ColetasPosicao{posicao->latitude, posicao->longitude};
    } catch (...) {
        co_return ColetasPosicao{};
    }
}

QCoro::Task<> lerParaEspera(std::shared_ptr<DeviceLocationSource> source, std::chrono::milliseconds limite,
                            std::shared_ptr<ColetasPosicaoEspera> espera) {
    auto lendo = lerSemLimite(std::move(source), limite);
    const ColetasPosicao posicao = co_await std::move(lendo);
    espera->posicao = posicao;
    espera->terminada = true;
    Q_EMIT espera->pronta();
}

}  // namespace

QCoro::Task<ColetasPosicao> lerPosicaoColeta(std::shared_ptr<DeviceLocationSource> source,
                                            std::chrono::milliseconds limite) {
    if (!source) {
        co_return ColetasPosicao{};
    }
    const auto espera = std::make_shared<ColetasPosicaoEspera>();
    spawn(lerParaEspera(std::move(source), limite, espera));
    if (!espera->terminada) {
        ClockTimer prazo;
        prazo.setSingleShot(true);
        ColetasPosicaoEspera *alvo = espera.get();
        QObject::connect(&prazo, &ClockTimer::timeout, alvo, [alvo] { Q_EMIT alvo->pronta(); });
        prazo.start(limite);
        auto aguardando = qCoro(alvo, &ColetasPosicaoEspera::pronta);
        co_await std::move(aguardando);
    }
    co_return espera->terminada ? espera->posicao : ColetasPosicao{};
}

}  // namespace qv

#include "coletas_posicao_leitura.moc"
