/*
 * Loads the photos of a load line, shows them in a gallery dialog and runs the phone upload
 * session behind a QR code. The loading step is the base for the rest: it lists the photos,
 * downloads the ones without bytes and writes them into the draft line, which it finds again by
 * key after a wait because the draft can change meanwhile. The gallery opens after such a load and
 * leads on to the upload session when it closes with true. The session polls on a timer that
 * reloads the lines, and ends with a cancel request and one last reload.
 */
#include "presentation/features/sales/balanceiro/widgets/carga_fotos_linha.h"

#include "core/async/spawn.h"
#include "core/utils/json_values.h"
#include "core/utils/user_facing_error.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"
#include "utils/images/decoded_image.h"
#include "utils/images/qr_code_image.h"

#include <QGridLayout>
#include <QHash>
#include <QJsonObject>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace qv {

namespace {

using FotoTexts = CargaFotosTexts;

// Side of a photo in pixels. The box around it is 8 larger each way (104 x 104), which leaves room
// for the remove button to stand out at the top right.
constexpr int kTile = 96;

}  // namespace

// Pointers from host.linha are not kept over a co_await: the line may be removed or the list moved
// while a request runs, so the key is the lasting handle. A line without an id has nothing to
// list, and the call ends at once.
QCoro::Task<> carregarImagensLinha(CargaFotosHost host, QString key) {
    ItemCargaRascunho *linha = host.linha ? host.linha(key) : nullptr;
    if (!linha || !linha->id) {
        co_return;
    }
    const qint64 lineId = *linha->id;
    QList<QJsonObject> records;
    try {
        auto listing = host.client.listSaidaCargaImagens(lineId);
        records = co_await std::move(listing);
    } catch (...) {
        records.clear();
    }
    if (!host.vivo()) {
        co_return;
    }
    linha = host.linha(key);
    if (!linha) {
        co_return;
    }
    // Bytes are set aside by photo id before the list is replaced, so a repeated load, such as a
    // session tick, downloads just what is new. With photos 7 and 8 loaded and records 8 and 9
    // coming back, 8 keeps its bytes, 7 drops out and 9 is fetched.
    QHash<qint64, QByteArray> kept;
    for (const ImagemCargaRascunho &foto : linha->imagens) {
        if (foto.bytes) {
            kept.insert(foto.id, *foto.bytes);
        }
    }
    QList<ImagemCargaRascunho> fresh;
    for (const QJsonObject &record : records) {
        const std::optional<qint64> id = jsonIdFromText(record.value(QLatin1String("id")));
        // Without an id a record can be neither matched to kept bytes nor deleted later, so it is
        // left out.
        if (!id) {
            continue;
        }
        ImagemCargaRascunho foto;
        foto.id = *id;
        foto.contentUrl = jsonTextForm(record.value(QLatin1String("content_url")));
        if (const auto found = kept.constFind(*id); found != kept.constEnd()) {
            foto.bytes = *found;
        }
        fresh.append(foto);
    }
    // The new list goes in before the downloads start, so the first redraw already has the right
    // photo count.
    linha->imagens = fresh;
    if (host.redesenhar) {
        host.redesenhar();
    }
    // The pass works on the records it started with: a load of the same line
    // running meanwhile replaces the list, and bytes go only to their own photo.
    for (const ImagemCargaRascunho &foto : fresh) {
        if (foto.bytes || foto.contentUrl.isEmpty()) {
            continue;
        }
        std::optional<QByteArray> bytes;
        try {
            auto fetching = host.client.fetchAuthenticatedImageBytes(foto.contentUrl);
            bytes = co_await std::move(fetching);
        } catch (...) {
            bytes.reset();
        }
        if (!host.vivo()) {
            co_return;
        }
        // A failed download skips this photo alone. Its bytes stay unset, so the next load of the
        // line tries it again.
        if (!bytes) {
            continue;
        }
        // A photo that left the list during the download finds no match here and its bytes are
        // dropped; one that got its bytes from another load meanwhile keeps those.
        if (ItemCargaRascunho *current = host.linha(key)) {
            for (ImagemCargaRascunho &shown : current->imagens) {
                if (shown.id == foto.id && !shown.bytes) {
                    shown.bytes = *bytes;
                }
            }
            if (host.redesenhar) {
                host.redesenhar();
            }
        }
    }
}

namespace {

// The gallery's content: the hint, the tiles, and "Adicionar via QR".
class CargaFotosGaleria : public QWidget {
public:
    // Holds the line's key rather than a pointer and reads the line through m_host at each
    // rebuild. rebuild() comes last because it needs m_tiles, m_grid and m_adicionar.
    CargaFotosGaleria(CargaFotosHost host, QString key, QWidget *parent = nullptr)
        : QWidget(parent), m_host(std::move(host)), m_key(std::move(key)) {
        setObjectName(QStringLiteral("cargaFotosGaleria"));
        setFixedWidth(380);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        auto *hint = new QLabel(FotoTexts::galeriaDica, this);
        QFont small = hint->font();
        small.setPointSizeF(small.pointSizeF() * 0.9);
        hint->setFont(small);
        hint->setWordWrap(true);
        column->addWidget(hint);
        m_tiles = new QWidget(this);
        m_grid = new QGridLayout(m_tiles);
        m_grid->setContentsMargins(0, 8, 0, 8);
        m_grid->setSpacing(8);
        column->addWidget(m_tiles);
        m_adicionar = new QPushButton(FotoTexts::adicionarQr, this);
        m_adicionar->setObjectName(QStringLiteral("cargaFotosAdicionarQr"));
        // The value true tells abrirImagensLinha to go on to the upload session; "Fechar" closes
        // without a value.
        connect(m_adicionar, &QPushButton::clicked, this, [this] { closeQuarvDialog(this, QVariant(true)); });
        column->addWidget(m_adicionar);
        rebuild();
    }

    // Draws the tiles anew from the draft. A line that is gone from it looks like one without
    // photos.
    void rebuild() {
        // takeAt hands over the layout item but leaves its widget alive, so both are deleted here,
        // the widget first because the item points to it.
        while (QLayoutItem *item = m_grid->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        const ItemCargaRascunho *linha = m_host.linha ? m_host.linha(m_key) : nullptr;
        const QList<ImagemCargaRascunho> fotos = linha ? linha->imagens : QList<ImagemCargaRascunho>{};
        if (fotos.isEmpty()) {
            m_grid->addWidget(new QLabel(FotoTexts::semFotos, m_tiles), 0, 0);
        }
        // When abrirImagensLinha constructs the gallery it has no parent and no native window yet,
        // so a null handle is passed on that first time.
        const ImageDecodeContext decode = ImageDecodeContext::fromWindow(window() ? window()->windowHandle() : nullptr);
        for (int i = 0; i < fotos.size(); ++i) {
            // Three tiles to a row: index 4 lands in row 1, column 1.
            m_grid->addWidget(tile(fotos.at(i), decode), i / 3, i % 3);
        }
        m_adicionar->setEnabled(fotos.size() < kMaxFotosPorLinha);
    }

private:
    QWidget *tile(const ImagemCargaRascunho &foto, const ImageDecodeContext &decode) {
        auto *box = new QWidget(m_tiles);
        box->setFixedSize(kTile + 8, kTile + 8);
        auto *face = new QToolButton(box);
        face->setObjectName(QStringLiteral("cargaFotoTile"));
        face->setGeometry(0, 8, kTile, kTile);
        face->setIconSize(QSize(kTile, kTile));
        if (foto.bytes) {
            DecodedImageOptions options;
            options.fit = ImageFit::cover;
            options.width = kTile;
            options.height = kTile;
            const DecodedImage image = decodedMemoryImage(*foto.bytes, decode, options);
            // Scales until the tile is covered, then cuts the middle out. A picture twice as wide
            // as high becomes 192 x 96 and is cut from x = (192 - 96) / 2 = 48, y = 0.
            QImage cropped = image.image.scaled(kTile, kTile, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            cropped = cropped.copy((cropped.width() - kTile) / 2, (cropped.height() - kTile) / 2, kTile, kTile);
            face->setIcon(QPixmap::fromImage(cropped));
            face->setToolTip(QStringLiteral("🔍"));
            // The handler keeps its own copy, since foto refers to a list local to rebuild() that
            // is gone by the time of the click.
            const QByteArray bytes = *foto.bytes;
            connect(face, &QToolButton::clicked, this, [this, bytes] {
                if (m_host.zoom) {
                    spawn(m_host.zoom(this, bytes));
                }
            });
        } else {
            // A photo without bytes has nothing to zoom, so its face is disabled; the remove
            // button below works all the same.
            face->setText(QStringLiteral("…"));
            face->setEnabled(false);
        }
        auto *remove = new QToolButton(box);
        remove->setObjectName(QStringLiteral("cargaFotoRemover"));
        remove->setText(QStringLiteral("×"));
        remove->setToolTip(QStringLiteral("Remover"));
        // Spans x from 82 to 104, the right edge of the box, and starts 8 pixels above the photo,
        // so it overlaps the corner.
        remove->setGeometry(kTile - 14, 0, 22, 22);
        remove->setStyleSheet(QStringLiteral("QToolButton { color: white; background: #DC2626; border-radius: 11px; }"));
        const qint64 fotoId = foto.id;
        connect(remove, &QToolButton::clicked, this, [this, fotoId] { spawn(removerFoto(fotoId)); });
        return box;
    }

    // Deletes at the service first and reloads afterwards, so the tiles follow the service's list
    // and not a local guess. The dialog can close during either wait, which is why self is tested
    // before this object is used again.
    QCoro::Task<> removerFoto(qint64 fotoId) {
        const QPointer<CargaFotosGaleria> self(this);
        const ItemCargaRascunho *linha = m_host.linha ? m_host.linha(m_key) : nullptr;
        if (!linha || !linha->id) {
            co_return;
        }
        bool removed = false;
        try {
            auto deleting = m_host.client.deleteSaidaCargaImagem(fotoId, *linha->id);
            removed = co_await std::move(deleting);
        } catch (...) {
            removed = false;
        }
        if (!self || !m_host.vivo()) {
            co_return;
        }
        // An answer of false and a thrown error end in the same notice, with the tiles left as
        // they are.
        if (!removed) {
            QuarvFeedback::showErrorSnack(this, FotoTexts::falhaRemover);
            co_return;
        }
        auto loading = carregarImagensLinha(m_host, m_key);
        co_await std::move(loading);
        if (self) {
            rebuild();
        }
    }

    CargaFotosHost m_host;
    QString m_key;
    QWidget *m_tiles = nullptr;
    QGridLayout *m_grid = nullptr;
    QPushButton *m_adicionar = nullptr;
};

}  // namespace

// The load is awaited before the dialog is built, so the gallery opens with its tiles filled. It
// does not follow later loads of the line by itself; it redraws after its own removals.
QCoro::Task<> abrirImagensLinha(CargaFotosHost host, QString key) {
    const ItemCargaRascunho *linha = host.linha ? host.linha(key) : nullptr;
    if (!linha || !linha->id) {
        co_return;
    }
    auto loading = carregarImagensLinha(host, key);
    co_await std::move(loading);
    if (!host.vivo()) {
        co_return;
    }
    linha = host.linha(key);
    if (!linha) {
        co_return;
    }
    auto *galeria = new CargaFotosGaleria(host, key);
    const QPointer<CargaFotosGaleria> held(galeria);
    auto *fechar = new QPushButton(FotoTexts::fechar);
    QObject::connect(fechar, &QPushButton::clicked, galeria, [held] {
        if (held) {
            closeQuarvDialog(held);
        }
    });
    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::balanceiro;
    config.title = FotoTexts::galeriaTitulo(linha->materialNome);
    config.content = galeria;
    config.actions = {fechar};
    config.maxWidth = 440;
    config.fitContent = true;
    QuarvRouteOptions options;
    options.useRootNavigator = true;
    auto showing = showQuarvFormDialog(host.tab, std::move(config), {.route = options});
    const std::optional<QVariant> result = co_await std::move(showing);
    // No result, or one that is not true, ends here. The upload session starts after the gallery
    // has closed, so the two dialogs are not stacked.
    if (!host.vivo() || !result || !result->toBool()) {
        co_return;
    }
    auto session = abrirQrImagensLinha(host, key);
    co_await std::move(session);
}

namespace {

// The photos of every session line, one line after another.
QCoro::Task<> recarregarTodasImagens(CargaFotosHost host, QStringList keys) {
    // A key whose line was removed costs no request, as carregarImagensLinha returns at once for
    // it.
    for (const QString &key : keys) {
        if (!host.vivo()) {
            co_return;
        }
        auto loading = carregarImagensLinha(host, key);
        co_await std::move(loading);
    }
}

// Errors are swallowed because the callers are already winding down and have nothing to undo. An
// empty token means the answer carried none, so there is nothing to cancel.
QCoro::Task<> expirarSessaoQr(SalesLocalDataSource client, QString token) {
    if (token.isEmpty()) {
        co_return;
    }
    try {
        auto cancelling = client.cancelarSaidaCargaUploadSessao(token);
        co_await std::move(cancelling);
    } catch (...) {
    }
}

// Shared by the dialog's coroutine and its ticks. The timer doubles as the mark that the session
// runs: it is destroyed when the dialog closes, and a tick that finds it null after a wait stops
// there.
struct CargaSessaoFotos {
    CargaFotosHost host;
    QStringList keys;
    QString token;
    bool settled = false;
    std::unique_ptr<QTimer> timer;
};

// One poll. The photos come before the status, so the lines are refreshed even when the status
// request fails. The shared pointer is taken by value and keeps the session alive over the waits.
QCoro::Task<> tickSessao(std::shared_ptr<CargaSessaoFotos> sessao) {
    auto reloading = recarregarTodasImagens(sessao->host, sessao->keys);
    co_await std::move(reloading);
    if (!sessao->timer || !sessao->host.vivo()) {
        co_return;
    }
    QString status;
    try {
        auto reading = sessao->host.client.fetchSaidaCargaUploadSessao(sessao->token);
        const std::optional<QJsonObject> record = co_await std::move(reading);
        if (record) {
            status = jsonTextForm(record->value(QLatin1String("status"))).toUpper();
        }
    } catch (...) {
    }
    if (!sessao->timer || !sessao->host.vivo()) {
        co_return;
    }
    // Starts false for an empty list, which must not count as complete. With a limit of 2, photo
    // counts of 2, 2 and 1 keep the polling going and 2, 2 and 2 end it.
    bool todasCompletas = !sessao->keys.isEmpty();
    for (const QString &key : sessao->keys) {
        const ItemCargaRascunho *linha = sessao->host.linha(key);
        if (!linha || linha->imagens.size() < kMaxFotosPorLinha) {
            todasCompletas = false;
        }
    }
    if (status == QLatin1String("EXPIRADA") || status == QLatin1String("CONCLUIDA") || todasCompletas) {
        sessao->settled = true;
        // Stopped but not destroyed: the dialog stays open until the user closes it.
        sessao->timer->stop();
    }
}

}  // namespace

// The key gives just the line of origin. The session itself offers the lines from chavesComId, so
// the phone can add photos to the others too.
QCoro::Task<> abrirQrImagensLinha(CargaFotosHost host, QString key) {
    const ItemCargaRascunho *origem = host.linha ? host.linha(key) : nullptr;
    if (!origem || !origem->id) {
        co_return;
    }
    const qint64 origemId = *origem->id;
    const QStringList keys = host.chavesComId ? host.chavesComId() : QStringList{};
    if (keys.isEmpty()) {
        QuarvFeedback::showErrorSnack(host.tab, FotoTexts::semLinhas);
        co_return;
    }
    QList<QJsonObject> materiais;
    for (const QString &lineKey : keys) {
        const ItemCargaRascunho *linha = host.linha(lineKey);
        if (!linha || !linha->id) {
            continue;
        }
        QJsonObject entry{{QStringLiteral("key"), linha->key}, {QStringLiteral("nome"), linha->materialNome}};
        if (linha->materialId) {
            entry.insert(QStringLiteral("material_id"), *linha->materialId);
        }
        entry.insert(QStringLiteral("saida_carga_id"), *linha->id);
        entry.insert(QStringLiteral("imagens_recebidas"), static_cast<int>(linha->imagens.size()));
        materiais.append(entry);
    }
    std::optional<QJsonObject> answer;
    try {
        auto creating = host.client.createSaidaCargaUploadSessao(materiais, origemId);
        answer = co_await std::move(creating);
    } catch (...) {
        if (host.vivo()) {
            QuarvFeedback::showErrorSnack(host.tab, userFacingError(std::current_exception()));
        }
        co_return;
    }
    if (!answer) {
        if (host.vivo()) {
            QuarvFeedback::showErrorSnack(host.tab, FotoTexts::falhaLink);
        }
        co_return;
    }
    auto sessao = std::make_shared<CargaSessaoFotos>();
    sessao->host = host;
    sessao->keys = keys;
    sessao->token = jsonTextForm(answer->value(QLatin1String("token")));
    const QString link = jsonTextForm(answer->value(QLatin1String("url")));
    // The session exists at the service by now, so it is cancelled before leaving even though
    // there is no tab left to show it.
    if (!host.vivo()) {
        auto cancelling = expirarSessaoQr(host.client, sessao->token);
        co_await std::move(cancelling);
        co_return;
    }
    sessao->timer = std::make_unique<QTimer>();
    sessao->timer->setInterval(host.intervaloSessao);
    // The session owns the timer; a strong pointer in the timer's handler would close a cycle and
    // neither would be freed.
    const std::weak_ptr<CargaSessaoFotos> weak = sessao;
    QObject::connect(sessao->timer.get(), &QTimer::timeout, [weak] {
        if (auto alive = weak.lock()) {
            spawn(tickSessao(alive));
        }
    });
    sessao->timer->start();

    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("cargaSessaoFotos"));
    content->setFixedWidth(340);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    // The upload link as the service sent it, never markup.
    auto *text = new QLabel(FotoTexts::sessaoTexto + u'\n' + link, content);
    text->setObjectName(QStringLiteral("cargaSessaoTexto"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    column->addWidget(text);
    if (!link.isEmpty()) {
        // Fast scaling keeps the edges of the modules hard; smoothing would blur them with grey.
        const QImage qr = renderQrCodeImage(link.toUtf8(), 8, 4);
        auto *code = new QLabel(content);
        code->setObjectName(QStringLiteral("cargaSessaoQr"));
        code->setFixedSize(220, 220);
        code->setPixmap(QPixmap::fromImage(qr.scaled(220, 220, Qt::KeepAspectRatio, Qt::FastTransformation)));
        column->addWidget(code, 0, Qt::AlignHCenter);
    }
    auto *linkLabel = new QLabel(link, content);
    linkLabel->setObjectName(QStringLiteral("cargaSessaoLink"));
    linkLabel->setTextFormat(Qt::PlainText);
    linkLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    linkLabel->setWordWrap(true);
    QFont small = linkLabel->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    linkLabel->setFont(small);
    column->addWidget(linkLabel);
    const QPointer<QWidget> heldContent(content);
    auto *fechar = new QPushButton(FotoTexts::fechar);
    QObject::connect(fechar, &QPushButton::clicked, content, [heldContent] {
        if (heldContent) {
            closeQuarvDialog(heldContent);
        }
    });
    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::balanceiro;
    config.title = FotoTexts::sessaoTitulo;
    config.content = content;
    config.actions = {fechar};
    config.maxWidth = 400;
    config.fitContent = true;
    QuarvRouteOptions options;
    options.barrierDismissible = true;
    options.useRootNavigator = true;
    // co_await is not allowed inside a catch block, so the error is kept, the session is wound
    // down in either case, and the error is thrown on at the end.
    std::exception_ptr failure;
    try {
        auto showing = showQuarvFormDialog(host.tab, std::move(config), {.route = options});
        co_await std::move(showing);
    } catch (...) {
        failure = std::current_exception();
    }
    // Goes first, so that no new tick starts and a waiting one gives up. The reload after the
    // cancel picks up photos sent since the last tick.
    sessao->timer.reset();
    auto cancelling = expirarSessaoQr(host.client, sessao->token);
    co_await std::move(cancelling);
    auto reloading = recarregarTodasImagens(host, keys);
    co_await std::move(reloading);
    if (failure) {
        std::rethrow_exception(failure);
    }
}

}  // namespace qv
