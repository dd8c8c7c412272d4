/*
 * Asks whether a payment part gets its proof attached, lets the user choose the file and packs it
 * for the pending payment. pickComprovante awaits the platform's file chooser, passes the choice
 * through readPlatformFileBytes and takes the content type from the name; toPendingComprovante
 * then ties the result to a payment method. A cancelled or failed pick ends as none, without a
 * message from here.
 */
#include "presentation/widgets/order_comprovante_picker.h"

#include "core/state/app_scope.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace qv {

QCoro::Task<std::optional<bool>> askWantComprovanteDialog(QWidget *context, QString methodLabel, QString valueText) {
    QuarvDialogOptions options;
    options.barrierDismissible = true;
    options.message = u"Deseja anexar comprovante para "_s + methodLabel + u" ("_s + valueText + u")?"_s;
    options.actions = QList<QuarvDialogAction>{
        {.label = u"Nao"_s, .value = false},
        {.label = u"Sim, anexar"_s, .value = true, .primary = true},
    };
    auto asking = showQuarvDialog(context, u"Comprovante de pagamento"_s, QuarvDialogType::payment, std::move(options));
    const std::optional<QVariant> answer = co_await std::move(asking);
    co_return quarvValueAs<bool>(answer);
}

QCoro::Task<std::optional<QByteArray>> readPlatformFileBytes(ComprovantePlatformFile file) {
    // Bytes the chooser has already loaded win, and the path is then not touched.
    if (!file.bytes.isEmpty()) {
        co_return file.bytes;
    }
    const QString path = file.path.trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        co_return std::nullopt;
    }
    QFile reading(path);
    if (!reading.open(QIODevice::ReadOnly)) {
        co_return std::nullopt;
    }
    // A file of zero length gives an empty array here, not none; pickComprovante checks for that
    // itself.
    co_return reading.readAll();
}

QString comprovanteMimeType(const QString &fileName) {
    // The last dot counts and case does not: "recibo.final.PNG" gives "png". A name that ends in a
    // dot has an empty ending and falls through to image/jpeg.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString ending = dot < 0 ? u"pdf"_s : fileName.mid(dot + 1).toLower();
    if (ending == u"pdf"_s) {
        return u"application/pdf"_s;
    }
    if (ending == u"png"_s) {
        return u"image/png"_s;
    }
    return u"image/jpeg"_s;
}

QCoro::Task<std::optional<ComprovantePickResult>> pickComprovante(QWidget *context, QString orderReference) {
    Q_UNUSED(orderReference);
    QPointer<QWidget> screen = context;
    if (!screen || !screen->isVisible()) {
        co_return std::nullopt;
    }
    // The coroutine holds its own share, so the platform object stays alive while the user is
    // choosing.
    const std::shared_ptr<ArquivoPlataforma> platform = AppScope::root().share<ArquivoPlataforma>();
    auto choosing =
        platform->escolherArquivo(screen, u"Comprovante de pagamento"_s, {u"pdf"_s, u"jpg"_s, u"jpeg"_s, u"png"_s});
    const std::optional<ArquivoEscolhido> picked = co_await std::move(choosing);
    if (!picked || picked->nomeArquivo.isEmpty()) {
        co_return std::nullopt;
    }
    auto reading = readPlatformFileBytes(
        ComprovantePlatformFile{.name = picked->nomeArquivo, .path = picked->caminho, .bytes = picked->bytes});
    const std::optional<QByteArray> bytes = co_await std::move(reading);
    // Keeps the rule that the bytes of a pick are never empty.
    if (!bytes || bytes->isEmpty()) {
        co_return std::nullopt;
    }
    co_return ComprovantePickResult{
        .bytes = *bytes, .fileName = picked->nomeArquivo, .mimeType = comprovanteMimeType(picked->nomeArquivo)};
}

CaixaPendingComprovante toPendingComprovante(const ComprovantePickResult &pick, const QString &methodLabel) {
    return CaixaPendingComprovante{.methodKey = CaixaRecebimentoComprovante::paymentMethodStorageKey(methodLabel),
                                   .bytes = pick.bytes,
                                   .fileName = pick.fileName,
                                   .contentType = pick.mimeType};
}

}  // namespace qv
