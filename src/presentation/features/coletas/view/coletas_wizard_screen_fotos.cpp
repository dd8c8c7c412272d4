// The collection wizard's last step: photos from the camera or the gallery,
// and the finish with everything loaded.
#include "presentation/features/coletas/view/coletas_wizard_screen.h"

#include "core/async/guarded.h"
#include "core/clock/clock.h"
#include "core/errors/user_facing_exception.h"
#include "core/state/app_scope.h"
#include "infrastructure/coletas/coletas_remote_data_source.h"
#include "presentation/features/coletas/controller/coletas_camera_photo_source.h"
#include "presentation/features/coletas/state/coletas_wizard_texts.h"
#include "presentation/features/coletas/utils/coletas_fotos_arquivos.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"

#include <QFile>
#include <QJsonArray>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace qv {

QCoro::Task<> ColetasWizardScreen::pickFoto(bool camera) {
    const QPointer<ColetasWizardScreen> self(this);
    QString falhou = CameraPhotoTexts::kFalhou;
    try {
        std::optional<QByteArray> bytes;
        if (camera) {
            const std::shared_ptr<CameraPhotoSource> fonte = m_scope.share<CameraPhotoSource>();
            auto capturing = fonte->capturar();
            bytes = co_await std::move(capturing);
        } else {
            const std::shared_ptr<ArquivoPlataforma> arquivos = m_scope.share<ArquivoPlataforma>();
            auto picking = arquivos->escolherArquivo(this, ColetasWizardTexts::kEscolherFoto,
                                                     {u"jpg"_s, u"jpeg"_s, u"png"_s, u"webp"_s});
            const std::optional<ArquivoEscolhido> escolhido = co_await std::move(picking);
            if (escolhido) {
                bytes = escolhido->bytes;
                if (bytes->isEmpty() && !escolhido->caminho.isEmpty()) {
                    QFile file(escolhido->caminho);
                    if (file.open(QIODevice::ReadOnly)) {
                        bytes = file.readAll();
                    }
                }
            }
        }
        if (!self || !bytes) {
            co_return;  // the driver gave up, or the screen is gone
        }
        if (bytes->isEmpty()) {
            throw UserFacingException(falhou);
        }
        // From here a refusal names its own cause (a picture the normaliser
        // refuses, a folder that cannot be written).
        auto saving = guardarFotoColeta(std::move(*bytes));
        const QString caminho = co_await std::move(saving);
        if (!self) {
            co_return;
        }
        m_fotos.append(caminho);
        render();
    } catch (const UserFacingException &e) {
        if (self) {
            mensagem(e.message().isEmpty() ? falhou : e.message());
        }
    } catch (...) {
        if (self) {
            mensagem(falhou);
        }
    }
}

QCoro::Task<> ColetasWizardScreen::finalizarCampo() {
    using T = ColetasWizardTexts;
    if (m_salvando) {
        co_return;
    }
    const QPointer<ColetasWizardScreen> self(this);
    if (m_itens.isEmpty() && m_fotos.isEmpty()) {
        QuarvConfirmActionOptions options;
        options.cancelLabel = T::kVoltar;
        auto asking = showConfirmActionDialog(this, T::kFinalizarSemItens, T::kFinalizarSemItensTexto,
                                              T::kFinalizarBotao, options);
        const bool sim = co_await std::move(asking);
        if (!sim || !self) {
            co_return;
        }
    }
    setSalvando(true);
    if (!m_coletaId) {
        try {
            enfileirar(coletasRegistroFinalLocal(m_clienteNome, m_placa, m_veiculoId, m_itens, m_fotos));
        } catch (...) {
            // Nothing was kept: the lines and photos stay here for another try.
            setSalvando(false);
            mensagem(T::kFilaFalhou);
            co_return;
        }
    } else {
        const qint64 id = *m_coletaId;
        const std::shared_ptr<ColetasRemoteDataSource> api = m_api;
        // Each photo is registered once: a finish after a failed status
        // change sends only the photos the service has not taken yet.
        for (const QString &foto : coletasFotosPendentes(m_fotos, m_fotosRegistradas)) {
            try {
                auto registering = api->addImagem(id, foto);
                const std::optional<QJsonObject> feito = co_await guarded(this, std::move(registering));
                if (!feito) {
                    co_return;
                }
                m_fotosRegistradas.append(foto);
            } catch (...) {
                // A photo the service did not take is left for now.
                if (!self) {
                    co_return;
                }
            }
        }
        try {
            auto patching = api->patchOperacao(id, u"REGISTRADA"_s);
            const std::optional<QJsonObject> feito = co_await guarded(this, std::move(patching));
            if (!feito) {
                co_return;
            }
        } catch (...) {
            if (self) {
                setSalvando(false);
                mensagem(ColetasRemoteDataSource::userMessageFromError(std::current_exception()));
            }
            co_return;
        }
        auto lendo = loc();
        const ColetasPosicao posicao = co_await std::move(lendo);
        if (!self) {
            co_return;
        }
        if (posicao.conhecida()) {
            try {
                const QJsonArray pontos{coletasPontoGps(*posicao.latitude, *posicao.longitude, Clock::current().now())};
                auto sending = api->postGpsBatch(id, pontos);
                const std::optional<QJsonObject> feito = co_await guarded(this, std::move(sending));
                if (!feito) {
                    co_return;
                }
            } catch (...) {
                // A point the service did not take does not undo the finish.
                if (!self) {
                    co_return;
                }
            }
        }
    }
    mensagem(T::kColeta + m_codigoOperacao.value_or(QString()) + T::kFinalizadaSufixo);
    m_salvando = false;
    fechar(true);
}

}  // namespace qv
