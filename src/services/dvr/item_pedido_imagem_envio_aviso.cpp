/*
 * Words the warning about photos left waiting and, by default, sends it to the log: mensagemFalha
 * builds the text from a count, and avisar writes the text it is given.
 */
#include "services/dvr/item_pedido_imagem_envio_aviso.h"

#include "core/logging/logger.h"

namespace qv {

void ItemPedidoImagemEnvioAviso::avisar(const QString &mensagem) {
    debugPrint(QStringLiteral("ItemPedidoImagemCapturaService: ") + mensagem);
}

QString ItemPedidoImagemEnvioAviso::mensagemFalha(int fotosPendentes) {
    // Only 1 takes the singular: 3 gives "3 fotos da pesagem", and 0 would take the plural too.
    const QString quantas = fotosPendentes == 1 ? QStringLiteral("1 foto da pesagem")
                                                : QStringLiteral("%1 fotos da pesagem").arg(fotosPendentes);
    return QStringLiteral("Não foi possível enviar ") + quantas +
           QStringLiteral(" para o pedido. As fotos ficam guardadas neste computador e serão enviadas "
                          "de novo na próxima gravação ou ao abrir o sistema.");
}

std::shared_ptr<ItemPedidoImagemEnvioAviso> ItemPedidoImagemEnvioAviso::createDefault(AppScope &) {
    return std::make_shared<ItemPedidoImagemEnvioAviso>();
}

}  // namespace qv
