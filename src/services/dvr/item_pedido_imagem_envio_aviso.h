#pragma once

#include <QString>

#include <memory>

namespace qv {

class AppScope;

// Tells the operator that photos of saved orders could not be uploaded and
// stay on this computer for the next attempt. An entry of the state container:
// the application root puts one that shows the message over the window; the
// default writes a log line, and tests record.
class ItemPedidoImagemEnvioAviso {
public:
    virtual ~ItemPedidoImagemEnvioAviso() = default;
    virtual void avisar(const QString &mensagem);

    // The message for that many photos left waiting.
    static QString mensagemFalha(int fotosPendentes);

    static std::shared_ptr<ItemPedidoImagemEnvioAviso> createDefault(AppScope &scope);
};

}  // namespace qv
