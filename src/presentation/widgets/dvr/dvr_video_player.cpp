/*
 * Wraps a libmpv handle so that commands go out as plain calls and answers come back as Qt signals
 * on the event loop. The constructor sets the options, initialises the handle and subscribes to
 * log lines, the pause property and wakeups; open then loads an address. Each wakeup queues
 * drainEvents, which turns libmpv's events into errorMessage, playingChanged and commandReply, and
 * screenshotJpeg waits for the last of these. The handle in Impl doubles as the life flag: dispose
 * sets it to null, and the methods that talk to libmpv test it first.
 */
#include "presentation/widgets/dvr/dvr_video_player.h"

#include "core/logging/logger.h"
#include "presentation/widgets/dvr/dvr_mpv_library.h"
#include "presentation/widgets/dvr/dvr_video_surface.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

#include <qcoro/qcorotimer.h>


#include <chrono>
#include <utility>

namespace qv {
namespace {

// Polled every 20 ms, a screenshot is given up after 5000 ms, so after at most about 250 rounds.
constexpr std::chrono::milliseconds kScreenshotTimeout{5000};
constexpr std::chrono::milliseconds kScreenshotPoll{20};
constexpr int kJpegQuality = 90;
// Tag given to observe_property; libmpv hands it back in reply_userdata, by which drainEvents
// recognises the pause property.
constexpr quint64 kPauseObserver = 1;

// Names of the entry's extra values that are not libmpv's own spelling.
QString nomeOpcaoMpv(const QString &name) {
    if (name == QLatin1String("rtsp_transport")) {
        return QStringLiteral("rtsp-transport");
    }
    return name;
}

QString mpvErrorText(const MpvApi *api, int code) { return QString::fromUtf8(api->error_string(code)); }

// The "screenshot-raw" answer (a map of w, h, stride, format and data) as JPEG.
QByteArray jpegDeScreenshot(const mpv_node &node) {
    // An empty result stands for every failure here: a node that is not a map, missing or
    // inconsistent fields, an unknown pixel layout or a failed encoding.
    if (node.format != MPV_FORMAT_NODE_MAP || !node.u.list) {
        return {};
    }
    qint64 w = 0;
    qint64 h = 0;
    qint64 stride = 0;
    QByteArray format;
    const mpv_byte_array *data = nullptr;
    for (int i = 0; i < node.u.list->num; ++i) {
        const QByteArray key(node.u.list->keys[i]);
        const mpv_node &value = node.u.list->values[i];
        if (value.format == MPV_FORMAT_INT64) {
            if (key == "w") {
                w = value.u.int64;
            } else if (key == "h") {
                h = value.u.int64;
            } else if (key == "stride") {
                stride = value.u.int64;
            }
        } else if (key == "format" && value.format == MPV_FORMAT_STRING) {
            format = value.u.string;
        } else if (key == "data" && value.format == MPV_FORMAT_BYTE_ARRAY) {
            data = value.u.ba;
        }
    }
    // Four bytes per pixel are expected and rows may be padded. A 1920x1080 frame needs a stride
    // of at least 7680 and, at that stride, 7680 * 1080 = 8294400 bytes; with fewer, QImage would
    // read past the buffer.
    if (w <= 0 || h <= 0 || stride < w * 4 || !data || static_cast<qint64>(data->size) < stride * h) {
        return {};
    }
    // "bgr0" is B, G, R, padding in memory: Qt's RGB32 on a little-endian machine.
    QImage::Format imageFormat = QImage::Format_RGB32;
    if (format == "rgb0") {
        imageFormat = QImage::Format_RGBX8888;
    } else if (format != "bgr0") {
        return {};
    }
    // The image borrows libmpv's bytes without copying them, so it must be encoded before the node
    // is freed; only the JPEG leaves this function.
    const QImage view(static_cast<const uchar *>(data->data), static_cast<int>(w), static_cast<int>(h),
                      static_cast<qsizetype>(stride), imageFormat);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!view.save(&buffer, "JPEG", kJpegQuality)) {
        return {};
    }
    return jpeg;
}

}  // namespace

// State shared by the methods. A null mpv means disposed. The widget belongs to its parent and can
// vanish first, so surface, a plain pointer, is used only after surfaceWidget has been found
// non-null. The player counts as playing when started is true and paused is false.
struct DvrVideoPlayer::Impl {
    const MpvApi *api = nullptr;
    mpv_handle *mpv = nullptr;
    QPointer<QWidget> surfaceWidget;
    DvrVideoSurface *surface = nullptr;
    quint64 nextReply = 100;
    bool started = false;
    bool paused = false;
};

// Throws when the library, the handle or the initialisation fails. The destructor does not run for
// an object whose constructor threw, so a failed initialisation has to free the handle itself.
DvrVideoPlayer::DvrVideoPlayer(const QString &titulo, QObject *parent)
    : QObject(parent), m_impl(std::make_unique<Impl>()) {
    QString why;
    m_impl->api = MpvLibrary::api(&why);
    if (!m_impl->api) {
        Logger(QStringLiteral("DvrVideoPlayer")).warning(QStringLiteral("libmpv could not be loaded: ") + why);
        throw DvrVideoPlayerError(MpvLibrary::kIndisponivel.toStdString());
    }
    mpv_handle *mpv = m_impl->api->create();
    if (!mpv) {
        throw DvrVideoPlayerError("o reprodutor de video nao pode ser criado");
    }
    m_impl->mpv = mpv;
    // The video goes to our surface only, never to a window of libmpv's own;
    // no keyboard, no on-screen controls, no configuration files of the user.
    m_impl->api->set_option_string(mpv, "vo", "libmpv");
    m_impl->api->set_option_string(mpv, "config", "no");
    m_impl->api->set_option_string(mpv, "input-default-bindings", "no");
    m_impl->api->set_option_string(mpv, "input-vo-keyboard", "no");
    m_impl->api->set_option_string(mpv, "osc", "no");
    m_impl->api->set_option_string(mpv, "terminal", "no");
    // Keeps libmpv running with nothing loaded, so the player can exist before open is called.
    m_impl->api->set_option_string(mpv, "idle", "yes");
    m_impl->api->set_option_string(mpv, "title", titulo.toUtf8().constData());
    // The options above are set before this call because several of them, such as config, only
    // count while libmpv starts up.
    const int status = m_impl->api->initialize(mpv);
    if (status < 0) {
        m_impl->api->terminate_destroy(mpv);
        m_impl->mpv = nullptr;
        throw DvrVideoPlayerError(mpvErrorText(m_impl->api, status).toStdString());
    }
    m_impl->api->request_log_messages(mpv, "error");
    m_impl->api->observe_property(mpv, kPauseObserver, "pause", MPV_FORMAT_FLAG);
    // libmpv calls this from one of its own threads, where its functions must not be called. The
    // callback therefore only queues drainEvents onto this object's thread; Qt drops the queued
    // call if the object is destroyed first.
    m_impl->api->set_wakeup_callback(
        mpv,
        [](void *context) {
            auto *self = static_cast<DvrVideoPlayer *>(context);
            QMetaObject::invokeMethod(self, [self] { self->drainEvents(); }, Qt::QueuedConnection);
        },
        this);
}

DvrVideoPlayer::~DvrVideoPlayer() { dispose(); }

bool DvrVideoPlayer::isDisposed() const { return m_impl->mpv == nullptr; }

// May be called repeatedly: the first call takes the handle, later ones return at once. The
// destructor relies on this after an explicit dispose.
void DvrVideoPlayer::dispose() {
    mpv_handle *mpv = m_impl->mpv;
    if (!mpv) {
        return;
    }
    // The surface's renderer goes first: libmpv requires it to be freed
    // before the player.
    if (m_impl->surface && m_impl->surfaceWidget) {
        m_impl->surface->liberarRenderizacao();
    }
    m_impl->surface = nullptr;
    // No further wakeups are queued from here on. A drainEvents call already in the queue finds
    // the null handle and does nothing.
    m_impl->api->set_wakeup_callback(mpv, nullptr, nullptr);
    m_impl->mpv = nullptr;
    // Stopping waits for libmpv's threads (a connection being opened among
    // them): off the event loop, so closing a view never freezes the window.
    QThreadPool::globalInstance()->start([mpv, destroy = m_impl->api->terminate_destroy] { destroy(mpv); });
    // Comes last, so a slot of playingChanged already sees isDisposed() as true. The pool task
    // holds its own copies of the handle and the function pointer and does not need this object.
    setPlaying(false);
}

// Tries one or two name and value pairs, each first as a property and then as an option, and stops
// at the first that is accepted. With an empty value, "no-audio" is tried as it stands and then as
// audio=no; "untimed" is tried as it stands and then as untimed=yes. If all fail, the exception
// carries the caller's name and the error of the last try.
void DvrVideoPlayer::setPropertyText(const QString &name, const QString &value) {
    if (!m_impl->mpv) {
        throw DvrVideoPlayerError("o reprodutor de video foi encerrado");
    }
    // A flag given without a value ("untimed", "no-audio") is switched on as
    // on libmpv's command line: "untimed" yes, "audio" no.
    QList<std::pair<QByteArray, QByteArray>> tentativas{{name.toUtf8(), value.toUtf8()}};
    if (value.isEmpty()) {
        if (name.startsWith(QLatin1String("no-"))) {
            tentativas.append({name.mid(3).toUtf8(), QByteArrayLiteral("no")});
        } else {
            tentativas.append({name.toUtf8(), QByteArrayLiteral("yes")});
        }
    }
    int status = MPV_ERROR_PROPERTY_NOT_FOUND;
    for (const auto &[key, text] : tentativas) {
        status = m_impl->api->set_property_string(m_impl->mpv, key.constData(), text.constData());
        if (status < 0) {
            status = m_impl->api->set_option_string(m_impl->mpv, key.constData(), text.constData());
        }
        if (status >= 0) {
            break;
        }
    }
    if (status < 0) {
        throw DvrVideoPlayerError(
            QStringLiteral("%1: %2").arg(name, mpvErrorText(m_impl->api, status)).toStdString());
    }
}

std::optional<QString> DvrVideoPlayer::propertyText(const QString &name) const {
    if (!m_impl->mpv) {
        return std::nullopt;
    }
    char *text = m_impl->api->get_property_string(m_impl->mpv, name.toUtf8().constData());
    if (!text) {
        return std::nullopt;
    }
    QString value = QString::fromUtf8(text);
    // The text was allocated by libmpv, so it goes back through libmpv's own free, after QString
    // has copied it.
    m_impl->api->free(text);
    return value;
}

// The extras are set before loadfile, because the transport and similar values must be in place
// when the connection is opened. Success only means the command was accepted; a failure to connect
// arrives later as an end-file event.
void DvrVideoPlayer::open(const QString &url, const QMap<QString, QString> &extras) {
    if (!m_impl->mpv) {
        throw DvrVideoPlayerError("o reprodutor de video foi encerrado");
    }
    // One entry per player: its extra values are the player's options while
    // it plays. A value libmpv does not know is left out.
    for (auto it = extras.constBegin(); it != extras.constEnd(); ++it) {
        const QByteArray key = nomeOpcaoMpv(it.key()).toUtf8();
        const QByteArray value = it.value().toUtf8();
        if (m_impl->api->set_property_string(m_impl->mpv, key.constData(), value.constData()) < 0) {
            m_impl->api->set_option_string(m_impl->mpv, key.constData(), value.constData());
        }
    }
    const QByteArray address = url.toUtf8();
    const char *args[] = {"loadfile", address.constData(), "replace", nullptr};
    const int status = m_impl->api->command(m_impl->mpv, args);
    if (status < 0) {
        throw DvrVideoPlayerError(mpvErrorText(m_impl->api, status).toStdString());
    }
    // The new entry has shown nothing yet; the next playback-restart event raises this again.
    m_impl->started = false;
    // A pause left from before would otherwise hold the new entry still.
    m_impl->api->set_property_string(m_impl->mpv, "pause", "no");
}

void DvrVideoPlayer::setRepetirEntrada(bool repetir) {
    setPropertyText(QStringLiteral("loop-file"), repetir ? QStringLiteral("yes") : QStringLiteral("no"));
    setPropertyText(QStringLiteral("loop-playlist"), QStringLiteral("no"));
}

// QString::number ignores the user's locale, so 62.5 is sent as "62.5" and never with a decimal
// comma.
void DvrVideoPlayer::setVolume(double volume) { setPropertyText(QStringLiteral("volume"), QString::number(volume)); }

// The query fails until libmpv knows the video's format, and 0 is returned for that as well as for
// a disposed player, so callers must check before dividing by it.
int DvrVideoPlayer::videoWidth() const {
    if (!m_impl->mpv) {
        return 0;
    }
    int64_t value = 0;
    if (m_impl->api->get_property(m_impl->mpv, "video-params/w", MPV_FORMAT_INT64, &value) < 0) {
        return 0;
    }
    return static_cast<int>(value);
}

int DvrVideoPlayer::videoHeight() const {
    if (!m_impl->mpv) {
        return 0;
    }
    int64_t value = 0;
    if (m_impl->api->get_property(m_impl->mpv, "video-params/h", MPV_FORMAT_INT64, &value) < 0) {
        return 0;
    }
    return static_cast<int>(value);
}

QCoro::Task<std::optional<QByteArray>> DvrVideoPlayer::screenshotJpeg() {
    if (!m_impl->mpv) {
        co_return std::nullopt;
    }
    // Asynchronous: libmpv takes the frame from the renderer, which runs on
    // this thread; a blocking command would wait for itself.
    const quint64 id = m_impl->nextReply++;
    const char *args[] = {"screenshot-raw", "video", nullptr};
    if (m_impl->api->command_async(m_impl->mpv, id, args) < 0) {
        co_return std::nullopt;
    }
    struct Reply {
        bool done = false;
        QByteArray jpeg;
    };
    // Shared between this coroutine and the lambda below, so the lambda's target stays valid even
    // if the coroutine returns while the connection still exists.
    auto reply = std::make_shared<Reply>();
    const QMetaObject::Connection connection =
        connect(this, &DvrVideoPlayer::commandReply, this, [reply, id](quint64 replyId, bool ok, const QByteArray &jpeg) {
            if (replyId == id) {
                reply->done = true;
                if (ok) {
                    reply->jpeg = jpeg;
                }
            }
        });
    const QPointer<DvrVideoPlayer> alive(this);
    const QDeadlineTimer deadline(kScreenshotTimeout);
    // Waits without blocking the event loop, which has to keep running for the renderer to supply
    // the frame and for drainEvents to deliver the reply.
    while (!reply->done && !deadline.hasExpired()) {
        co_await QCoro::sleepFor(kScreenshotPoll);
        // The player may have been deleted or disposed during the sleep, so alive is tested before
        // any member is touched.
        if (!alive || !alive->m_impl->mpv) {
            co_return std::nullopt;
        }
    }
    disconnect(connection);
    // Empty after a refused command, a failed conversion or a time-out alike. An answer that comes
    // after the time-out finds no listener.
    if (reply->jpeg.isEmpty()) {
        co_return std::nullopt;
    }
    co_return reply->jpeg;
}

// Asks the surface first and uses video-rotate only if there is none or it declines, so one call
// does not turn the picture twice. Without a surface the turn goes to libmpv, so the order
// relative to createVideoSurface matters. m_rotacao is written last and keeps its old value when
// libmpv refuses.
void DvrVideoPlayer::girarVideo(int graus) {
    if (!(m_impl->surface && m_impl->surfaceWidget && m_impl->surface->girarNoDesenho(graus))) {
        setPropertyText(QStringLiteral("video-rotate"), QString::number(graus));
    }
    m_rotacao = graus;
}

// An existing surface is returned whatever parent and preference are passed. If its widget was
// deleted, the QPointer is null and a new surface is made. If making it throws, no field has been
// changed.
QWidget *DvrVideoPlayer::createVideoSurface(QWidget *parent, bool preferirOpenGl) {
    if (m_impl->surfaceWidget) {
        return m_impl->surfaceWidget;
    }
    if (!m_impl->mpv) {
        throw DvrVideoPlayerError("o reprodutor de video foi encerrado");
    }
    auto [widget, surface] = DvrVideoSurface::criar(*m_impl->api, m_impl->mpv, parent, preferirOpenGl);
    m_impl->surfaceWidget = widget;
    m_impl->surface = surface;
    return widget;
}

void DvrVideoPlayer::setPlaying(bool playing) {
    if (m_playing == playing) {
        return;
    }
    // Stored before the signal, so isPlaying() agrees with the argument inside a slot.
    m_playing = playing;
    Q_EMIT playingChanged(playing);
}

// Reads until the queue is empty, because one wakeup can stand for several events. The slots run
// in the middle of the loop and may dispose or delete the player, hence the test before each
// round.
void DvrVideoPlayer::drainEvents() {
    const QPointer<DvrVideoPlayer> alive(this);
    while (alive && m_impl->mpv) {
        // A time-out of 0 returns at once. The event and its data stay valid only until the next
        // wait_event.
        mpv_event *event = m_impl->api->wait_event(m_impl->mpv, 0);
        if (!event || event->event_id == MPV_EVENT_NONE) {
            return;
        }
        switch (event->event_id) {
        case MPV_EVENT_LOG_MESSAGE: {
            const auto *message = static_cast<const mpv_event_log_message *>(event->data);
            // Lower levels are more severe, so this lets fatal lines through as well as errors.
            if (message && message->log_level <= MPV_LOG_LEVEL_ERROR) {
                Q_EMIT errorMessage(QString::fromUtf8(message->text).trimmed());
            }
            break;
        }
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto *property = static_cast<const mpv_event_property *>(event->data);
            if (event->reply_userdata == kPauseObserver && property && property->format == MPV_FORMAT_FLAG &&
                property->data) {
                m_impl->paused = *static_cast<const int *>(property->data) != 0;
                setPlaying(m_impl->started && !m_impl->paused);
            }
            break;
        }
        case MPV_EVENT_PLAYBACK_RESTART:
            // Frames are coming: the entry was opened and decoded.
            m_impl->started = true;
            // The two flags can change in either order: if the player is paused when frames
            // arrive, playing stays false until the pause event clears it.
            setPlaying(!m_impl->paused);
            break;
        case MPV_EVENT_END_FILE: {
            m_impl->started = false;
            setPlaying(false);
            const auto *end = static_cast<const mpv_event_end_file *>(event->data);
            // Only an end caused by an error produces a message; a stop or a normal end just drops
            // the playing state.
            if (alive && end && end->reason == MPV_END_FILE_REASON_ERROR) {
                Q_EMIT errorMessage(QStringLiteral("Falha na reprodução: %1").arg(mpvErrorText(m_impl->api, end->error)));
            }
            break;
        }
        case MPV_EVENT_COMMAND_REPLY: {
            const quint64 id = event->reply_userdata;
            if (event->error < 0) {
                Q_EMIT commandReply(id, false, {});
            } else {
                const auto *command = static_cast<const mpv_event_command *>(event->data);
                // The result node belongs to the event, so it is turned into JPEG bytes here,
                // before the next wait_event releases it. An empty JPEG is reported as a failed
                // command.
                const QByteArray jpeg = command ? jpegDeScreenshot(command->result) : QByteArray();
                Q_EMIT commandReply(id, !jpeg.isEmpty(), jpeg);
            }
            break;
        }
        default:
            break;
        }
    }
}

}  // namespace qv
