// The materials screen's preview of a material's picture: the saved one, or the
// one still being sent.
#include "presentation/features/materials/view/materials_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "infrastructure/sales/sales_local_data_source_price_tables.h"
#include "presentation/features/materials/utils/materials_list_model.h"
#include "presentation/features/materials/widgets/price_table_assign_dialog.h"
#include "presentation/widgets/area_imagem_zoomavel.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

using ScreenTexts = MaterialsScreenTexts;

}  // namespace

// Opens the preview only when there is something to show: a saved address or bytes still being
// sent. With neither it returns without a message, whereas showMaterialImagePreview tells the user
// that there is no image.
void MaterialsScreen::showMaterialDetails(const MaterialItem &material) {
    const QByteArray pending = m_model->pendingPicture(MaterialsListModel::pictureKey(material));
    if (material.previewImageUrl().isEmpty() && pending.isEmpty()) {
        return;
    }
    showPreview(material);
}

// Bytes still being sent win over the saved address, so a picture just replaced is previewed in
// its new form. Both tasks are spawned, so the caller does not wait for the dialog to close.
void MaterialsScreen::showPreview(const MaterialItem &material) {
    const QByteArray pending = m_model->pendingPicture(MaterialsListModel::pictureKey(material));
    if (!pending.isEmpty()) {
        spawn(showPendingMaterialImagePreview(material, pending));
    } else {
        spawn(showMaterialImagePreview(material));
    }
}

namespace {

// The picture preview: the name, the code, and the zoomable picture.
struct PreviewParts {
    QWidget *frame = nullptr;
    AreaImagemZoomavel *area = nullptr;
};

// Builds the widgets without showing them; the frame gets no parent here, and the caller hands it
// to the dialog route. An empty extraLine adds no row, and neither does a code made only of
// blanks.
PreviewParts buildPreview(const MaterialItem &material, const QString &extraLine) {
    auto *frame = new QuarvDialogFrame;
    frame->setObjectName(QStringLiteral("materialImagePreview"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 16, 20, 16);
    auto *titleRow = new QHBoxLayout;
    // The material's name and code as the service sent them, never markup.
    auto *title = new QLabel(material.name, body);
    title->setObjectName(QStringLiteral("materialPreviewTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont font = title->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() + 2);
    title->setFont(font);
    titleRow->addWidget(title, 1);
    auto *close = new QToolButton(body);
    close->setText(MaterialsScreenTexts::close);
    close->setToolTip(MaterialsScreenTexts::close);
    // The frame is the connection's context object, so the connection ends with the frame and the
    // lambda cannot run on a deleted one.
    QObject::connect(close, &QToolButton::clicked, frame, [frame] { closeQuarvDialog(frame); });
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    if (!extraLine.isEmpty()) {
        auto *extra = new QLabel(extraLine, body);
        extra->setTextFormat(Qt::PlainText);
        column->addWidget(extra);
    }
    if (!material.code.trimmed().isEmpty()) {
        auto *code = new QLabel(MaterialsScreenTexts::codePrefix + material.code.trimmed(), body);
        code->setObjectName(QStringLiteral("materialPreviewCode"));
        code->setTextFormat(Qt::PlainText);
        column->addWidget(code);
    }
    auto *area = new AreaImagemZoomavel(body);
    area->setMinimumSize(320, 240);
    // The stretch of 1 gives the picture the height left over by the title and the text rows.
    column->addWidget(area, 1);
    frame->setChild(body);
    frame->resize(820, 720);
    frame->setMaximumSize(820, 720);
    return {frame, area};
}

}  // namespace

// The material is taken by value because the coroutine outlives the call: a reference could dangle
// after the first suspension.
QCoro::Task<> MaterialsScreen::showMaterialImagePreview(MaterialItem material) {
    const QString address = material.previewImageUrl();
    if (address.isEmpty()) {
        QuarvFeedback::showInfoSnack(this, ScreenTexts::noImage);
        co_return;
    }
    const PreviewParts parts = buildPreview(material, QString());
    // The user may close the dialog while the picture is being fetched. The QPointer then turns
    // null, and the result is dropped instead of being set on a deleted widget.
    const QPointer<AreaImagemZoomavel> area(parts.area);
    QuarvRouteOptions options;
    options.insets = QMargins(24, 24, 24, 24);
    // The route is started before the fetch, so the dialog is already open while the bytes are on
    // their way.
    auto showing = showQuarvDialogRoute(this, parts.frame, options);
    SalesLocalDataSource source;
    auto fetching = source.fetchAuthenticatedImageBytes(address);
    auto guardedFetching = guarded(this, std::move(fetching));
    // Two layers of optional: the outer one comes from guarded, the inner one from the fetch. An
    // empty outer value leaves the area alone, while an empty inner value shows the failure text.
    const std::optional<std::optional<QByteArray>> bytes = co_await std::move(guardedFetching);
    if (bytes && area) {
        // Decoding here is only a test. Bytes that arrive but are no readable image, such as an
        // error page, take the same failure path as no bytes at all; the area receives the raw
        // bytes.
        if (*bytes && !QImage::fromData(**bytes).isNull()) {
            area->setSlide(SlideCarregado::carregado(**bytes, std::nullopt));
        } else {
            area->setSlide(SlideCarregado::carregado(std::nullopt, ScreenTexts::imageLoadFailed));
        }
    }
    // The dialog can stay open long after the fetch, so its task is awaited last.
    co_await std::move(showing);
}

// The bytes are already in memory, so the slide is set before the dialog opens. Nothing suspends
// between building the area and filling it, which is why a plain pointer is enough here.
QCoro::Task<> MaterialsScreen::showPendingMaterialImagePreview(MaterialItem material, QByteArray bytes) {
    const PreviewParts parts = buildPreview(material, ScreenTexts::pendingPreview);
    if (QImage::fromData(bytes).isNull()) {
        parts.area->setSlide(SlideCarregado::carregado(std::nullopt, ScreenTexts::pendingFailed));
    } else {
        parts.area->setSlide(SlideCarregado::carregado(bytes, std::nullopt));
    }
    QuarvRouteOptions options;
    options.insets = QMargins(24, 24, 24, 24);
    auto showing = showQuarvDialogRoute(this, parts.frame, options);
    co_await std::move(showing);
}

}  // namespace qv
