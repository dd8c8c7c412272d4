/*
 * Gets a recovered product's picture, either by normalising a local file to JPEG bytes or by
 * turning an online search result into a set of addresses. The entry point at the end asks for the
 * origin, then awaits the file path or one of two search dialogs that share one view and differ in
 * their Config. In a search, buscar puts the results in the model, loadThumbnails starts a task
 * for each row with a thumbnail address, and the delegate paints the state the model holds. A
 * click on a tile closes the dialog with the selection inside a QVariant, which showBusca unwraps.
 * The view can be destroyed while a request is pending, so its coroutines test a QPointer after
 * each await, and m_generation ties thumbnails to their search.
 */
#include "presentation/features/produtos_recuperados/widgets/recuperado_imagem_picker.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/images/decoded_image.h"

#include <QAbstractListModel>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace qv {

namespace {

// The gap between neighbouring tiles: the delegate insets a tile by half of this on each side, so
// 4 + 4 pixels separate two of them.
constexpr int kBuscaTileSpacing = 8;
constexpr int kBuscaColumns = 3;
const QColor kBuscaNoticeColor(0xFF, 0x98, 0x00);

// Reads a field as text whatever scalar type the service used, so a numeric id works like a string
// one. A missing field, null, an array or an object gives an empty string, which callers treat as
// absent.
QString resultText(const QJsonObject &result, const QString &key) {
    const QJsonValue value = result.value(key);
    if (value.isString()) {
        return value.toString();
    }
    // The default precision of 6 would turn the id 123456789 into "1.23457e+08"; with 17
    // significant digits it stays "123456789".
    if (value.isDouble()) {
        return QString::number(value.toDouble(), 'g', 17);
    }
    if (value.isBool()) {
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    }
    return {};
}

}  // namespace

// ----- local pictures -----

ImageNormalizeOptions recuperadoImagemOptions() {
    ImageNormalizeOptions options;
    options.largerSide = RecuperadoImagemLimits::kLargerSide;
    options.qualities = {RecuperadoImagemLimits::kQuality};
    options.maxBytes = RecuperadoImagemLimits::kMaxNormalizedBytes;
    options.fallbackLargerSide = RecuperadoImagemLimits::kFallbackLargerSide;
    options.fallbackQuality = RecuperadoImagemLimits::kFallbackQuality;
    return options;
}

QString recuperadoImagemFileName(const QString &name) {
    return normalizedJpegFileName(name, QStringLiteral("recuperado.jpg"));
}

// The parameters are taken by value because a coroutine keeps its own copy of them in its frame; a
// reference could dangle once it suspends for the normalising.
QCoro::Task<RecuperadoImagemSelecao> montarSelecaoLocalRecuperado(QByteArray bytes, QString name) {
    // The file path route has already read within this same limit; the test here covers callers
    // that bring their own bytes. Exactly the limit is still accepted. The exception is stored in
    // the task and comes out where the caller awaits it.
    if (bytes.size() > RecuperadoImagemLimits::kMaxPickedBytes) {
        throw RecuperadoImagemPickerException(ImageNormalizeTexts::fileTooLarge);
    }
    auto normalizing = normalizeImage(std::move(bytes), recuperadoImagemOptions());
    ImageNormalizeResult result = co_await std::move(normalizing);
    if (!result.ok()) {
        // Bytes of no known picture format are, to the user, a picture that
        // could not be processed.
        throw RecuperadoImagemPickerException(result.error == ImageNormalizeTexts::unsupported
                                                  ? ImageNormalizeTexts::processing
                                                  : result.error);
    }
    // The type is fixed and the name gets a .jpg ending because the bytes are now the re-encoded
    // JPEG, not the picked file. The online fields stay unset, which is how a reader tells the two
    // kinds apart besides source.
    co_return RecuperadoImagemSelecao{.source = QStringLiteral("local"),
                                      .bytes = std::move(result.jpeg),
                                      .fileName = recuperadoImagemFileName(name),
                                      .mimeType = QStringLiteral("image/jpeg")};
}

namespace {

// Does the picking without guarding against unexpected exceptions: a cancelled choice gives none,
// a refused read or picture throws with the text to show, and whatever else is thrown is left to
// selecionarArquivoLocalRecuperado.
QCoro::Task<std::optional<RecuperadoImagemSelecao>> selecionarArquivoChecked(QWidget *context) {
    auto waiting = Clock::current().sleep(RecuperadoImagemLimits::kNativeWindowWait);
    co_await std::move(waiting);
    // Holding the shared_ptr in the coroutine's frame keeps the platform object alive while the
    // file window is open.
    const std::shared_ptr<ArquivoPlataforma> platform = AppScope::root().share<ArquivoPlataforma>();
    const QStringList extensions = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                    QStringLiteral("webp"), QStringLiteral("gif"),  QStringLiteral("bmp")};
    auto asking = platform->escolherCaminho(context, RecuperadoImagemTexts::arquivoTitulo, extensions);
    const std::optional<QString> path = co_await std::move(asking);
    // A blank path counts as cancelled. Trimming serves this test alone; the path is used as it
    // came, because spaces can belong to a file name.
    if (!path || path->trimmed().isEmpty()) {
        co_return std::nullopt;
    }
    // The size on disk decides before anything is read.
    ImageFileRead read = readImageFileBounded(*path, RecuperadoImagemLimits::kMaxPickedBytes);
    if (!read.ok()) {
        throw RecuperadoImagemPickerException(read.error);
    }
    // Only the last path component goes on: "fotos/sofa.png" gives "sofa.png", which later becomes
    // "sofa.jpg".
    const QString name = QFileInfo(*path).fileName();
    auto building = montarSelecaoLocalRecuperado(std::move(read.bytes), name);
    co_return co_await std::move(building);
}

}  // namespace

// Narrows what can escape the picking to RecuperadoImagemPickerException, the one type the entry
// point catches and shows.
QCoro::Task<std::optional<RecuperadoImagemSelecao>> selecionarArquivoLocalRecuperado(QWidget *context) {
    try {
        auto picking = selecionarArquivoChecked(context);
        co_return co_await std::move(picking);
    } catch (const RecuperadoImagemPickerException &) {
        // Rethrows the same object, so its specific text, such as the one for a file that is too
        // large, is not replaced by the general one below.
        throw;
    } catch (...) {
    }
    // Reached only after catch (...), since the other ways out of the try return or rethrow. The
    // original error's detail is dropped in favour of the general text.
    throw RecuperadoImagemPickerException(RecuperadoImagemTexts::selecionarFalhou);
}

// ----- online pictures -----

std::optional<RecuperadoImagemSelecao> selecaoOnlineRecuperado(const QJsonObject &result, const QString &source) {
    const QString id = resultText(result, QStringLiteral("id"));
    const QString url = resultText(result, QStringLiteral("url"));
    // Without both of these the result cannot be referred to later, so it is not selectable;
    // choose then leaves the dialog open.
    if (id.isEmpty() || url.isEmpty()) {
        return std::nullopt;
    }
    const QString thumbnail = resultText(result, QStringLiteral("thumbnail"));
    // The preview falls back to the full address when there is no thumbnail. A missing title or
    // licence is stored as an empty string, not as an unset optional, so readers must test for
    // emptiness too.
    return RecuperadoImagemSelecao{.source = source,
                                   .remoteId = id,
                                   .url = url,
                                   .previewUrl = thumbnail.isEmpty() ? url : thumbnail,
                                   .title = resultText(result, QStringLiteral("title")),
                                   .license = resultText(result, QStringLiteral("license"))};
}

// The results of a search and the thumbnails loaded for them so far.
class RecuperadoImagemResultadosModel : public QAbstractListModel {
public:
    // Custom roles start above Qt::UserRole so that they cannot collide with the roles Qt itself
    // asks for.
    enum Role { thumbnailRole = Qt::UserRole + 1, stateRole, licenseRole };
    // A row starts as loading when it has a thumbnail address and as none otherwise; setThumbnail
    // then moves it to loaded or failed.
    enum class Thumb { none, loading, loaded, failed };

    using QAbstractListModel::QAbstractListModel;

    // The list is flat, so a valid parent, meaning a row, must report no children.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }

    QVariant data(const QModelIndex &index, int role) const override {
        if (!index.isValid() || index.row() >= m_rows.size()) {
            return {};
        }
        const Row &row = m_rows.at(index.row());
        switch (role) {
        case Qt::ToolTipRole:
            return resultText(row.result, QStringLiteral("title"));
        case thumbnailRole:
            return row.image;
        // The state travels as an int inside the QVariant, and the delegate casts it back to
        // Thumb.
        case stateRole:
            return static_cast<int>(row.state);
        case licenseRole:
            return resultText(row.result, QStringLiteral("license"));
        default:
            return {};
        }
    }

    // Replaces all rows between the begin and end calls, so that attached views drop their old
    // indexes. Rows are marked loading before any request exists; buscar must therefore call
    // loadThumbnails afterwards, or they would stay that way.
    void reset(const QList<QJsonObject> &results) {
        beginResetModel();
        m_rows.clear();
        for (const QJsonObject &result : results) {
            const bool hasThumb = !resultText(result, QStringLiteral("thumbnail")).isEmpty();
            m_rows.append({result, {}, hasThumb ? Thumb::loading : Thumb::none});
        }
        endResetModel();
    }

    // Stores the outcome of one thumbnail request; a null image means it failed. Only the changed
    // row is announced, so the rest of the grid need not be repainted.
    void setThumbnail(int row, const QImage &image) {
        if (row < 0 || row >= m_rows.size()) {
            return;
        }
        m_rows[row].image = image;
        m_rows[row].state = image.isNull() ? Thumb::failed : Thumb::loaded;
        emit dataChanged(index(row), index(row));
    }

    // A row out of range gives an empty object, which selecaoOnlineRecuperado then rejects for
    // lack of an id.
    QJsonObject result(int row) const { return row >= 0 && row < m_rows.size() ? m_rows.at(row).result : QJsonObject(); }

private:
    struct Row {
        QJsonObject result;
        QImage image;
        Thumb state = Thumb::none;
    };
    QList<Row> m_rows;
};

namespace {

// A square tile: the thumbnail covering it, rounded, a thin light border; the
// placeholder without a thumbnail, a broken picture when it failed to load;
// with showLicense, the licence on a dark band at the bottom.
class ResultTileDelegate : public QStyledItemDelegate {
public:
    ResultTileDelegate(bool showLicense, QObject *parent) : QStyledItemDelegate(parent), m_showLicense(showLicense) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        using Model = RecuperadoImagemResultadosModel;
        const AppColors &colors = AppColors::current();
        // Half the spacing comes off each side: a cell of 180 pixels leaves a tile of 172.
        const QRectF box = QRectF(option.rect).adjusted(kBuscaTileSpacing / 2.0, kBuscaTileSpacing / 2.0, -kBuscaTileSpacing / 2.0,
                                                        -kBuscaTileSpacing / 2.0);
        // The view uses the same painter for the other tiles, so the clip, font, pen and brush set
        // here must be undone by the restore at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(box, 8, 8);
        // The clip rounds the corners of everything painted until it is switched off: background,
        // thumbnail and licence band.
        painter->setClipPath(clip);
        painter->fillRect(box, colors.surfaceContainerHigh);
        const auto state = static_cast<Model::Thumb>(index.data(Model::stateRole).toInt());
        const QImage image = index.data(Model::thumbnailRole).value<QImage>();
        const QRectF glyphBox(box.center() - QPointF(16, 16), QSizeF(32, 32));
        // The loading state has no branch, so such a tile shows just its background until the
        // answer arrives.
        if (state == Model::Thumb::loaded && !image.isNull()) {
            painter->drawImage(fittedImageRect(image.size(), box, ImageFit::cover), image);
        } else if (state == Model::Thumb::failed) {
            QuarvIcon(QuarvGlyph::image).paint(painter, glyphBox, colors.error);
        } else if (state == Model::Thumb::none) {
            QuarvIcon(QuarvGlyph::image).paint(painter, glyphBox, colors.onSurfaceVariant);
        }
        const QString license = index.data(Model::licenseRole).toString();
        if (m_showLicense && !license.isEmpty()) {
            QFont font = painter->font();
            font.setPixelSize(10);
            painter->setFont(font);
            // Painted after the thumbnail so that it lies on top. On a 172 pixel tile the text
            // gets 172 - 8 = 164 pixels and is cut with an ellipsis beyond that.
            const QRectF band(box.left(), box.bottom() - 18, box.width(), 18);
            painter->fillRect(band, QColor(0, 0, 0, 140));
            painter->setPen(Qt::white);
            const QRectF textBox = band.adjusted(4, 0, -4, 0);
            painter->drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
                              painter->fontMetrics().elidedText(license, Qt::ElideRight, int(textBox.width())));
        }
        // The border's pen is centred on the edge of the tile, so with the clip still on its outer
        // half would be cut away.
        painter->setClipping(false);
        painter->setPen(QPen(colors.outlineVariant, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box, 8, 8);
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        const int side = option.rect.width() > 0 ? option.rect.width() : 160;
        return {side, side};
    }

private:
    bool m_showLicense = false;
};

// Keeps the grid at three square columns whatever its width.
class ThreeColumnGrid : public QListView {
public:
    using QListView::QListView;

protected:
    void resizeEvent(QResizeEvent *event) override {
        QListView::resizeEvent(event);
        // Integer division rounds down so that three cells fit: a viewport of 541 pixels gives 180
        // each and leaves 1 unused, while rounding up would push the third tile to the next line.
        // The floor of 48 keeps a cell from vanishing when the viewport has hardly any width.
        const int side = std::max(48, viewport()->width() / kBuscaColumns);
        setGridSize({side, side});
    }
};

}  // namespace

RecuperadoImagemBuscaView::RecuperadoImagemBuscaView(Config config, QString searchTerm, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)) {
    setMinimumSize(560, 480);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *row = new QHBoxLayout;
    m_query = new QLineEdit(searchTerm.trimmed(), this);
    m_query->setPlaceholderText(m_config.hint);
    m_query->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, AppColors::current().onSurfaceVariant),
                       QLineEdit::LeadingPosition);
    m_buscar = new QPushButton(QStringLiteral("Buscar"), this);
    row->addWidget(m_query, 1);
    row->addWidget(m_buscar);
    layout->addLayout(row);
    if (!m_config.below.isEmpty()) {
        auto *below = new QLabel(m_config.below, this);
        below->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;")
                                 .arg(AppColors::current().onSurfaceVariant.name()));
        layout->addWidget(below);
    }
    m_progress = new QProgressBar(this);
    // An equal minimum and maximum of 0 makes Qt show a busy bar, as the search reports no
    // progress.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(4);
    m_progress->hide();
    layout->addWidget(m_progress);
    m_message = new QLabel(this);
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(kBuscaNoticeColor.name()));
    m_message->hide();
    layout->addWidget(m_message);
    m_model = new RecuperadoImagemResultadosModel(this);
    m_grid = new ThreeColumnGrid(this);
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setMovement(QListView::Static);
    // Lets the view measure one item for all, which holds because the tiles are equal squares.
    m_grid->setUniformItemSizes(true);
    // A click is already the choice, so there is no selected state; clicked is still emitted.
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    m_grid->setFrameShape(QFrame::NoFrame);
    m_grid->setModel(m_model);
    // A view does not take ownership of its delegate, so the grid is passed as its parent to have
    // it deleted along with it.
    m_grid->setItemDelegate(new ResultTileDelegate(m_config.showLicense, m_grid));
    layout->addWidget(m_grid, 1);

    connect(m_buscar, &QPushButton::clicked, this, [this] { spawn(buscar()); });
    connect(m_query, &QLineEdit::returnPressed, this, [this] { spawn(buscar()); });
    connect(m_grid, &QListView::clicked, this, [this](const QModelIndex &index) { choose(index.row()); });
    if (!m_query->text().isEmpty()) {
        // The search waits for the event loop, so the constructor has finished and its caller can
        // connect to searched() first. With this as the context, the call is dropped if the view
        // is destroyed before then.
        QTimer::singleShot(0, this, [this] { spawn(buscar()); });
    }
}

// isVisible() also requires the ancestors to be shown, so a notice set before the dialog is on
// screen still reads as empty here.
QString RecuperadoImagemBuscaView::message() const { return m_message->isVisible() ? m_message->text() : QString(); }

int RecuperadoImagemBuscaView::resultCount() const { return m_model->rowCount(); }

// Keeps the flag, the button and the bar in step. The flag is needed besides the disabled button
// because Enter in the field also calls buscar.
void RecuperadoImagemBuscaView::setSearching(bool searching) {
    m_searching = searching;
    m_buscar->setEnabled(!searching);
    m_progress->setVisible(searching);
}

// Runs one search from the field's text to a filled grid. The previous results stay in place until
// the new answer arrives.
QCoro::Task<> RecuperadoImagemBuscaView::buscar() {
    const QString query = m_query->text().trimmed();
    // Calling an empty std::function would throw, so a view configured without a search does
    // nothing. A second request during a running search is ignored, not queued.
    if (query.isEmpty() || m_searching || !m_config.busca) {
        co_return;
    }
    // Must come before the await: from there on the event loop runs and another click or Enter can
    // get in.
    setSearching(true);
    m_message->clear();
    m_message->hide();
    const QPointer<RecuperadoImagemBuscaView> alive(this);
    auto searching = m_config.busca(query);
    const QList<QJsonObject> results = co_await std::move(searching);
    if (!alive) {
        co_return;  // the dialog closed meanwhile: the answer is dropped
    }
    // Thumbnails still loading for the old rows now carry an outdated number and are discarded;
    // otherwise a late picture for row 2 of the first search would land on row 2 of the second.
    ++m_generation;
    m_model->reset(results);
    setSearching(false);
    // The search function answers an empty list on failure too, so a failed search and one without
    // hits show the same notice.
    if (results.isEmpty()) {
        m_message->setText(m_config.notice);
        m_message->show();
    }
    loadThumbnails();
    // Emitted for empty answers as well, and when the thumbnails have been requested, not when
    // they have arrived.
    emit searched();
}

// Starts an independent task per row, so a slow or failed thumbnail does not hold back the others.
// It reads the rows from the model and must run after reset.
void RecuperadoImagemBuscaView::loadThumbnails() {
    const QPointer<RecuperadoImagemBuscaView> alive(this);
    const quint64 generation = m_generation;
    const ImageDecodeContext context = ImageDecodeContext::fromWindow(window()->windowHandle());
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QString thumbnail = resultText(m_model->result(row), QStringLiteral("thumbnail"));
        if (thumbnail.isEmpty()) {
            continue;
        }
        // The lambda captures nothing on purpose: its closure is a temporary that is gone after
        // this statement, while the coroutine goes on. Parameters are copied into the coroutine's
        // frame and stay valid.
        spawn([](QPointer<RecuperadoImagemBuscaView> view, quint64 asked, int at, QUrl url,
                 ImageDecodeContext decode) -> QCoro::Task<> {
            auto loading = decodedNetworkImage(url, decode, 480);
            const DecodedImage image = co_await std::move(loading);
            // The pointer is tested first, since reading m_generation needs a living view.
            if (view && view->m_generation == asked) {
                view->m_model->setThumbnail(at, image.image);
            }
        }(alive, generation, row, QUrl(thumbnail), context));
    }
}

void RecuperadoImagemBuscaView::choose(int row) {
    const std::optional<RecuperadoImagemSelecao> selection =
        selecaoOnlineRecuperado(m_model->result(row), m_config.source);
    if (selection) {
        // Wrapping the struct in a QVariant relies on its Q_DECLARE_METATYPE in the header;
        // showBusca must unwrap the same type.
        closeQuarvDialog(this, QVariant::fromValue(*selection));
    }
}

namespace {

QCoro::Task<std::optional<RecuperadoImagemSelecao>> showBusca(QWidget *context, QString title,
                                                              RecuperadoImagemBuscaView::Config config,
                                                              QString searchTerm) {
    auto *view = new RecuperadoImagemBuscaView(std::move(config), std::move(searchTerm));
    QuarvFormDialog::Config dialog;
    dialog.title = std::move(title);
    dialog.icon = QuarvIcon(QuarvGlyph::language);
    dialog.content = view;
    dialog.maxWidth = 640;
    auto showing = showQuarvFormDialog(context, std::move(dialog), {.buttons = {quarvEndingCancel()}});
    const std::optional<QVariant> closed = co_await std::move(showing);
    co_return quarvValueAs<RecuperadoImagemSelecao>(closed);
}

}  // namespace

QCoro::Task<std::optional<RecuperadoImagemSelecao>> showOpenverseRecuperadoDialog(QWidget *context,
                                                                                   QString searchTerm,
                                                                                   RecuperadoImagemBusca busca) {
    // The below text is left out, so the constructor adds no label under the field. The source
    // given here ends up in the selection.
    auto showing = showBusca(context, QStringLiteral("Buscar imagem online"),
                             {.source = QStringLiteral("openverse"),
                              .hint = QStringLiteral("Ex.: videogame, ferramenta..."),
                              .notice = QStringLiteral("Nenhuma imagem encontrada."),
                              .showLicense = false,
                              .busca = std::move(busca)},
                             std::move(searchTerm));
    co_return co_await std::move(showing);
}

QCoro::Task<std::optional<RecuperadoImagemSelecao>> showWikimediaRecuperadoDialog(QWidget *context,
                                                                                   QString searchTerm,
                                                                                   RecuperadoImagemBusca busca) {
    auto showing = showBusca(context, QStringLiteral("Buscar no Wikimedia Commons"),
                             {.source = QStringLiteral("wikimedia"),
                              .hint = QStringLiteral("Ex.: copper scrap, aluminum ingot..."),
                              .below = QStringLiteral("Busca em inglês costuma trazer mais resultados"),
                              .notice = QStringLiteral("Nenhuma imagem encontrada no Wikimedia Commons."),
                              .showLicense = true,
                              .busca = std::move(busca)},
                             std::move(searchTerm));
    co_return co_await std::move(showing);
}

// ----- the origin and the entry point -----

QCoro::Task<std::optional<RecuperadoImagemOrigem>> mostrarOrigemImagemRecuperado(QWidget *context) {
    struct Entry {
        QString title;
        QString subtitle;
        QuarvGlyph glyph;
        RecuperadoImagemOrigem origem;
    };
    // The order of this list is the order of the buttons.
    const QList<Entry> entries = {
        {QStringLiteral("Selecionar arquivo"), QStringLiteral("Escolher imagem do computador"), QuarvGlyph::upload,
         RecuperadoImagemOrigem::arquivo},
        {QStringLiteral("Obter online (Openverse)"), QStringLiteral("Imagens compartilhadas entre todas as empresas"),
         QuarvGlyph::search, RecuperadoImagemOrigem::openverse},
        {QStringLiteral("Obter online (Wikimedia)"), QStringLiteral("Fotos técnicas e materiais do Commons"),
         QuarvGlyph::language, RecuperadoImagemOrigem::wikimedia},
    };
    const AppColors &colors = AppColors::current();
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const Entry &entry : entries) {
        auto *button = new QPushButton(QuarvIcon(entry.glyph).toQIcon(24, colors.primary),
                                       entry.title + QLatin1Char('\n') + entry.subtitle, content);
        // The button's text holds title and subtitle, so the object name carries the title alone.
        button->setObjectName(entry.title);
        button->setFlat(true);
        button->setIconSize({24, 24});
        button->setStyleSheet(QStringLiteral("text-align: left; padding: 8px;"));
        const auto value = static_cast<int>(entry.origem);
        // Pointer and number are copied into the handler because it runs long after the loop's
        // entry reference has ended.
        QObject::connect(button, &QPushButton::clicked, content,
                         [content, value] { closeQuarvDialog(content, QVariant(value)); });
        layout->addWidget(button);
    }
    QuarvFormDialog::Config dialog;
    dialog.title = RecuperadoImagemTexts::origemTitulo;
    dialog.icon = QuarvIcon(QuarvGlyph::image);
    dialog.content = content;
    dialog.fitContent = true;
    dialog.maxWidth = 420;
    auto showing = showQuarvFormDialog(context, std::move(dialog), {.buttons = {quarvEndingCancel()}});
    const std::optional<QVariant> closed = co_await std::move(showing);
    const std::optional<int> chosen = quarvValueAs<int>(closed);
    // This tests the optional, not the number: arquivo is 0 and still counts as a choice. The int
    // must match the type put into the QVariant by the buttons above.
    if (!chosen) {
        co_return std::nullopt;
    }
    co_return static_cast<RecuperadoImagemOrigem>(*chosen);
}

QCoro::Task<std::optional<RecuperadoImagemSelecao>> showRecuperadoImagemOrigemSheet(QWidget *context,
                                                                                     QString searchTerm,
                                                                                     RecuperadoImagemBuscas buscas) {
    // The page that asked can be destroyed while a dialog is open, so it is watched and tested
    // again after each await that precedes its use.
    const QPointer<QWidget> caller(context);
    auto asking = mostrarOrigemImagemRecuperado(context);
    const std::optional<RecuperadoImagemOrigem> origem = co_await std::move(asking);
    if (!origem || !caller) {
        co_return std::nullopt;
    }
    try {
        // Each branch awaits its task inside the try; handing the task out unawaited would let its
        // exception bypass the catch below.
        switch (*origem) {
        case RecuperadoImagemOrigem::arquivo: {
            auto picking = selecionarArquivoLocalRecuperado(caller);
            co_return co_await std::move(picking);
        }
        case RecuperadoImagemOrigem::openverse: {
            // Only the chosen search is moved out of buscas.
            auto showing = showOpenverseRecuperadoDialog(caller, searchTerm, std::move(buscas.openverse));
            co_return co_await std::move(showing);
        }
        case RecuperadoImagemOrigem::wikimedia: {
            auto showing = showWikimediaRecuperadoDialog(caller, searchTerm, std::move(buscas.wikimedia));
            co_return co_await std::move(showing);
        }
        }
    } catch (const RecuperadoImagemPickerException &refused) {
        if (caller) {
            QuarvFeedback::showErrorSnack(caller, refused.message(), std::chrono::seconds(4));
        }
    }
    // Reached after a refusal was caught, so the caller gets the same answer as for a cancelled
    // dialog.
    co_return std::nullopt;
}

}  // namespace qv
