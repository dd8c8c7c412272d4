#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
class QPainterPath;

namespace qv {

// Every glyph the application shows: an icon of the Material icon set, taken
// from its icon font (see below) on a 24-unit grid and tinted to the colour
// asked for when painted.
enum class QuarvGlyph {
    // Dialogs and buttons.
    info,
    checkCircle,
    help,
    warning,
    error,
    priceChange,
    print,
    shoppingCart,
    pointOfSale,
    scale,
    deleteForever,
    logout,
    moreHoriz,
    badge,
    save,
    close,
    chevronRight,
    edit,
    systemUpdate,
    // Small shared controls (chips, pickers, the chart, the scanner page, menus).
    chevronLeft,
    arrowBack,
    add,
    search,
    menu,
    list,
    sort,
    sortByAlpha,
    history,
    qrCode,
    qrScanner,
    swipe,
    // The application shell's drawer and the connection overlay.
    dashboard,
    work,
    listAlt,
    wallet,
    inventory,
    people,
    warehouse,
    recycling,
    localShipping,
    draw,
    adminPanel,
    settings,
    wifiTetheringError,
    wifiOff,
    cloudOff,
    refresh,
    // Sign-in and user administration.
    person,
    personAdd,
    mail,
    visibility,
    visibilityOff,
    lock,
    lockReset,
    tag,
    doneAll,
    removeDone,
    partialCheck,
    grid,
    // Notification panel and quick notes.
    notifications,
    cloudUpload,
    walletFilled,
    restore,
    stickyNote,
    note,
    safety,
    // Organisation units.
    business,
    store,
    insertChart,
    swapHoriz,
    send,
    addBusiness,
    arrowDropDown,
    // The operation window's connection and update status.
    cloudQueue,
    cloudDone,
    errorOutline,
    // Previews, the receipt settings and their footer templates.
    zoomIn,
    zoomOut,
    fitScreen,
    pictureAsPdf,
    layers,
    share,
    upload,
    deleteOutline,
    contentCut,
    formatAlignLeft,
    formatAlignCenter,
    formatAlignRight,
    image,
    star,
    message,
    qrCode2,
    // Upload failures of the offline mode.
    contentCopy,
    personSearch,
    // The settings hub and the look settings.
    palette,
    tune,
    tabletAndroid,
    fingerprint,
    checklist,
    receiptLong,
    lightMode,
    darkMode,
    brightnessAuto,
    // The time clock's punches and its devices.
    dateRange,
    download,
    touchApp,
    calendarToday,
    schedule,
    block,
    factCheck,
    // Expense categories and subtypes (the icons of utils/despesa_icone that
    // no glyph above gives).
    localGasStation,
    verifiedUser,
    carCrash,
    build,
    toll,
    shield,
    restaurant,
    directionsBus,
    checkroom,
    groups,
    waterDrop,
    electricalServices,
    homeWork,
    wifi,
    computer,
    cloud,
    memory,
    cleaningServices,
    accountBalance,
    storefront,
    gppGood,
    handyman,
    category,
    editNote,
    gavel,
    calculate,
    balance,
    subscriptions,
    phone,
    flight,
    school,
    whatshot,
    propaneTank,
    shoppingBag,
    payments,
    beachAccess,
    redeem,
    medicalServices,
    personOff,
    cardGiftcard,
    tireRepair,
    oilBarrel,
    localCarWash,
    gpsFixed,
    rvHookup,
    security,
    videocam,
    construction,
    formatPaint,
    plumbing,
    yard,
    chair,
    precisionManufacturing,
    inventoryClipboard,
    campaign,
    adsClick,
    thumbUp,
    playCircle,
    handshake,
    event,
    hotel,
    percent,
    creditCard,
    requestQuote,
    trendingDown,
    localFireDepartment,
    height,
    fireExtinguisher,
    signpost,
    description,
    science,
    soap,
    bugReport,
    sanitizer,
    code,
    dns,
    language,
    https,
    devices,
    backup,
    directionsCar,
    // The supplies screens.
    arrowForward,
    check,
    playlistAdd,
    removeCircleOutline,
    water,
};

// An icon: one of our glyphs, or any QIcon. Both are drawn in the colour asked
// for (a QIcon through its alpha mask unless tinting is off).
class QuarvIcon {
public:
    QuarvIcon() = default;
    QuarvIcon(QuarvGlyph glyph);  // NOLINT: a glyph is an icon
    explicit QuarvIcon(QIcon icon, bool tinted = true);

    bool isNull() const { return !m_glyph && m_icon.isNull(); }
    std::optional<QuarvGlyph> glyph() const { return m_glyph; }
    const QIcon &icon() const { return m_icon; }

    void paint(QPainter *painter, const QRectF &rect, const QColor &color) const;
    QPixmap pixmap(int size, const QColor &color, qreal devicePixelRatio = 1.0) const;
    // A QIcon in the colour, at 1× and 2×; disabled it shows at 38 % opacity.
    QIcon toQIcon(int size, const QColor &color) const;

    bool operator==(const QuarvIcon &other) const;

private:
    std::optional<QuarvGlyph> m_glyph;
    QIcon m_icon;
    bool m_tinted = true;
};

// The glyph's outline on a 24 × 24 grid: from the icon font, or the built-in
// drawing where the font cannot give it.
const QPainterPath &quarvGlyphPath(QuarvGlyph glyph);

// The icon font: Material Icons from the system's fonts (Debian's
// fonts-material-design-icons-iconfont), registered once on first use.
inline constexpr char kQuarvIconFontPath[] =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// Whether the glyphs come from the icon font; false when its file is missing
// (a warning is logged once and every glyph uses the built-in drawing).
bool quarvIconFontLoaded();

// The glyph's name in the Material icon set and its codepoint in the font.
const char *quarvGlyphIconName(QuarvGlyph glyph);
char16_t quarvGlyphCodepoint(QuarvGlyph glyph);

// The first glyph whose Material icon name is the name given, or none.
std::optional<QuarvGlyph> quarvGlyphForIconName(QStringView name);

// Registers a font file with the application: its font id, or -1 with a
// logged warning when the file is missing or unreadable.
int addQuarvIconFont(const QString &path);

}  // namespace qv
