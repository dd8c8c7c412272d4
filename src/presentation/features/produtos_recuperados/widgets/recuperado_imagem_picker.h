#pragma once

// A recovered product's picture: from a file of this computer (re-encoded as
// a JPEG of at most 1600 pixels and 8 MiB by the one picture normaliser) or
// found online through Openverse or Wikimedia Commons (not downloaded here:
// the selection carries the addresses, the source and the licence, and the
// upload sends those in place of a file). Every expected failure is a
// RecuperadoImagemPickerException with the text to show; the entry point
// shows it as a snack and answers none.
#include "core/errors/user_facing_exception.h"
#include "utils/images/image_normalizer.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;

namespace qv {

class RecuperadoImagemResultadosModel;

enum class RecuperadoImagemOrigem { arquivo, openverse, wikimedia };

// The picker's answer: a local picture carries bytes, fileName and mimeType;
// an online one remoteId, url, previewUrl, title and license.
struct RecuperadoImagemSelecao {
    QString source;  // "local", "openverse" or "wikimedia"
    std::optional<QByteArray> bytes;
    std::optional<QString> fileName;
    std::optional<QString> mimeType;
    std::optional<QString> remoteId;
    std::optional<QString> url;
    std::optional<QString> previewUrl;
    std::optional<QString> title;
    std::optional<QString> license;
};

class RecuperadoImagemPickerException : public UserFacingException {
public:
    using UserFacingException::UserFacingException;
};

struct RecuperadoImagemTexts {
    static inline const QString origemTitulo = QStringLiteral("Origem da imagem");
    static inline const QString arquivoTitulo = QStringLiteral("Selecionar imagem do produto");
    static inline const QString selecionarFalhou =
        QStringLiteral("Não foi possível selecionar a imagem. Tente novamente.");
};

struct RecuperadoImagemLimits {
    static constexpr int kLargerSide = 1600;
    static constexpr int kQuality = 82;
    static constexpr int kFallbackLargerSide = 1200;
    static constexpr int kFallbackQuality = 70;
    static constexpr qint64 kMaxNormalizedBytes = 8'388'608;
    static constexpr qint64 kMaxPickedBytes = ImageNormalizeLimits::kMaxFileBytes;
    // The origin dialog is let go before the system's file window opens.
    static constexpr std::chrono::milliseconds kNativeWindowWait{180};
};

// One online search: the results of its first page, empty on any failure.
using RecuperadoImagemBusca = std::function<QCoro::Task<QList<QJsonObject>>(QString)>;
struct RecuperadoImagemBuscas {
    RecuperadoImagemBusca openverse;
    RecuperadoImagemBusca wikimedia;
};

// The normaliser's settings for a recovered product's picture.
ImageNormalizeOptions recuperadoImagemOptions();
// "foto.PNG" leaves as "foto.jpg"; a blank name as "recuperado.jpg".
QString recuperadoImagemFileName(const QString &name);

// The local selection of these bytes: refused above 30 MiB, normalised (on a
// worker above 512 KiB). Throws RecuperadoImagemPickerException.
QCoro::Task<RecuperadoImagemSelecao> montarSelecaoLocalRecuperado(QByteArray bytes, QString name);
// Asks for one picture file through the state container's ArquivoPlataforma;
// none when the user cancelled. Throws RecuperadoImagemPickerException.
QCoro::Task<std::optional<RecuperadoImagemSelecao>> selecionarArquivoLocalRecuperado(QWidget *context);

// An online result as a selection; none when it lacks its id or address.
std::optional<RecuperadoImagemSelecao> selecaoOnlineRecuperado(const QJsonObject &result, const QString &source);

// The origin dialog; none when cancelled or dismissed.
QCoro::Task<std::optional<RecuperadoImagemOrigem>> mostrarOrigemImagemRecuperado(QWidget *context);
QCoro::Task<std::optional<RecuperadoImagemSelecao>> showOpenverseRecuperadoDialog(QWidget *context,
                                                                                   QString searchTerm,
                                                                                   RecuperadoImagemBusca busca);
QCoro::Task<std::optional<RecuperadoImagemSelecao>> showWikimediaRecuperadoDialog(QWidget *context,
                                                                                   QString searchTerm,
                                                                                   RecuperadoImagemBusca busca);

// The body of an online search dialog: the search field and "Buscar", a
// progress bar while searching, the notice, and a grid of three columns of
// thumbnails. A tap on a result with id and address closes the dialog with
// its selection. An answer that arrives after the dialog closed is dropped.
class RecuperadoImagemBuscaView : public QWidget {
    Q_OBJECT
public:
    struct Config {
        QString source;  // "openverse" or "wikimedia"
        QString hint;
        QString below;   // the text under the field; empty: none
        QString notice;  // shown when a search brings nothing
        bool showLicense = false;
        RecuperadoImagemBusca busca;
    };
    RecuperadoImagemBuscaView(Config config, QString searchTerm, QWidget *parent = nullptr);

    QLineEdit *queryField() const { return m_query; }
    QPushButton *searchButton() const { return m_buscar; }
    QListView *grid() const { return m_grid; }
    QString message() const;
    bool searching() const { return m_searching; }
    int resultCount() const;

    QCoro::Task<> buscar();

signals:
    void searched();

private:
    void choose(int row);
    void setSearching(bool searching);
    void loadThumbnails();

    Config m_config;
    QLineEdit *m_query = nullptr;
    QPushButton *m_buscar = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_message = nullptr;
    QListView *m_grid = nullptr;
    RecuperadoImagemResultadosModel *m_model = nullptr;
    bool m_searching = false;
    quint64 m_generation = 0;
};

// The picker: origin, then the file or the search; a refusal is shown on the
// context and answers none.
QCoro::Task<std::optional<RecuperadoImagemSelecao>> showRecuperadoImagemOrigemSheet(QWidget *context,
                                                                                     QString searchTerm,
                                                                                     RecuperadoImagemBuscas buscas);

}  // namespace qv

Q_DECLARE_METATYPE(qv::RecuperadoImagemSelecao)
