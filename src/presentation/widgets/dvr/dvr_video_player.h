#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <stdexcept>

class QWidget;

namespace qv {

// A failure of the video player: it could not be created, refused a property
// or could not open the address. The text is libmpv's own.
class DvrVideoPlayerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class DvrVideoSurface;

// One libmpv player for the live view of a DVR channel. Everything is called
// from the event loop; libmpv decodes in its own threads and reaches this
// object only through queued calls, which come out as the two signals.
//
// The video is drawn by a surface bound to the player (createVideoSurface):
// through libmpv's OpenGL renderer where the window system gives an OpenGL
// context, through its software renderer into an image otherwise.
class DvrVideoPlayer : public QObject {
    Q_OBJECT
public:
    // Creates and initialises the player; throws DvrVideoPlayerError.
    // initVideoPlaybackLayer() must have run before.
    explicit DvrVideoPlayer(const QString &titulo, QObject *parent = nullptr);
    ~DvrVideoPlayer() override;

    // Sets a libmpv property (or, before anything was opened, the option of
    // the same name) from its text form; throws DvrVideoPlayerError when
    // libmpv refuses it.
    void setPropertyText(const QString &name, const QString &value);
    // The property's text form, none when libmpv has none.
    std::optional<QString> propertyText(const QString &name) const;
    // Replaces the playlist by this one entry and starts it; the extra values
    // are applied as options of that file. Throws DvrVideoPlayerError.
    void open(const QString &url, const QMap<QString, QString> &extras);
    // Repeats the single entry (loop-file yes, loop-playlist no) or not.
    void setRepetirEntrada(bool repetir);
    void setVolume(double volume);

    // Whether frames are coming and the player is not paused.
    bool isPlaying() const { return m_playing; }
    // The size of the current video, 0 while the player does not know it.
    int videoWidth() const;
    int videoHeight() const;

    // Turns the picture by graus (0 or 90): in the surface's drawing when it
    // draws in software, else by libmpv's video-rotate. Throws
    // DvrVideoPlayerError when libmpv refuses it.
    void girarVideo(int graus);
    // The turn last asked for by girarVideo.
    int rotacaoVideo() const { return m_rotacao; }

    // The frame now shown, as JPEG bytes; none without a frame or when
    // libmpv cannot take it within a few seconds.
    QCoro::Task<std::optional<QByteArray>> screenshotJpeg();

    // The element that shows the video, owned by the caller's parent. At
    // most one per player; a second call gives the same one. Without
    // preferirOpenGl (an element that is never painted) the video is drawn
    // in software, which goes on while the element is hidden.
    QWidget *createVideoSurface(QWidget *parent, bool preferirOpenGl = true);

    // Stops playback and frees libmpv; later calls do nothing.
    void dispose();
    bool isDisposed() const;

Q_SIGNALS:
    // Each time the playing state changes.
    void playingChanged(bool playing);
    // The text of each error-level log line of libmpv.
    void errorMessage(const QString &message);
    // The answer of an asynchronous command (internal).
    void commandReply(quint64 id, bool ok, const QByteArray &jpeg);

private:
    friend class DvrVideoSurface;
    struct Impl;

    void drainEvents();
    void setPlaying(bool playing);

    std::unique_ptr<Impl> m_impl;
    int m_rotacao = 0;
    bool m_playing = false;
};

}  // namespace qv
