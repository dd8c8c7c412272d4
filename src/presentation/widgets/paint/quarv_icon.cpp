/*
 * Turns a glyph or a QIcon into paint on screen, a pixmap or a tinted QIcon. A glyph is looked up
 * in a table that mirrors the enum, its outline is taken from the icon font or from the built-in
 * drawing, and the outline is cached for the process. QuarvIcon fills that outline directly, while
 * a QIcon goes through a pixmap recoloured by its alpha. The font is registered on first use,
 * which needs a running QGuiApplication.
 */
#include "presentation/widgets/paint/quarv_icon.h"

#include "core/logging/logger.h"
#include "presentation/widgets/paint/quarv_icon_drawn.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <array>
#include <optional>

namespace qv {
namespace {

struct GlyphEntry {
    QuarvGlyph glyph;
    const char *name;  // in the Material icon set
    // One UTF-16 unit is enough for each icon here, so fontGlyph can pass it on as a single QChar.
    char16_t codepoint;
};

// The Material icon behind each glyph, with its codepoint in the font (from
// the package's scss/_variables.scss). Where the screens ask for an outlined
// icon the font has only the filled one, unless the set names an "_outline"
// icon of its own (work_outline, people_outline).
constexpr GlyphEntry kGlyphs[] = {
    {QuarvGlyph::info, "info", 0xe88e},
    {QuarvGlyph::checkCircle, "check_circle", 0xe86c},
    {QuarvGlyph::help, "help", 0xe887},
    {QuarvGlyph::warning, "warning", 0xe002},
    {QuarvGlyph::error, "error", 0xe000},
    {QuarvGlyph::priceChange, "price_change", 0xf04a},
    {QuarvGlyph::print, "print", 0xe8ad},
    {QuarvGlyph::shoppingCart, "shopping_cart", 0xe8cc},
    {QuarvGlyph::pointOfSale, "point_of_sale", 0xf17e},
    {QuarvGlyph::scale, "scale", 0xeb5f},
    {QuarvGlyph::deleteForever, "delete_forever", 0xe92b},
    {QuarvGlyph::logout, "logout", 0xe9ba},
    {QuarvGlyph::moreHoriz, "more_horiz", 0xe5d3},
    {QuarvGlyph::badge, "badge", 0xea67},
    {QuarvGlyph::save, "save", 0xe161},
    {QuarvGlyph::close, "close", 0xe5cd},
    {QuarvGlyph::chevronRight, "chevron_right", 0xe5cc},
    {QuarvGlyph::edit, "edit", 0xe3c9},
    {QuarvGlyph::systemUpdate, "update", 0xe923},
    {QuarvGlyph::chevronLeft, "chevron_left", 0xe5cb},
    {QuarvGlyph::arrowBack, "arrow_back", 0xe5c4},
    {QuarvGlyph::add, "add", 0xe145},
    {QuarvGlyph::search, "search", 0xe8b6},
    {QuarvGlyph::menu, "menu", 0xe5d2},
    {QuarvGlyph::list, "list", 0xe896},
    {QuarvGlyph::sort, "sort", 0xe164},
    {QuarvGlyph::sortByAlpha, "sort_by_alpha", 0xe053},
    {QuarvGlyph::history, "history", 0xe889},
    {QuarvGlyph::qrCode, "qr_code", 0xef6b},
    {QuarvGlyph::qrScanner, "qr_code_scanner", 0xf206},
    {QuarvGlyph::swipe, "swipe", 0xe9ec},
    {QuarvGlyph::dashboard, "dashboard", 0xe871},
    {QuarvGlyph::work, "work_outline", 0xe943},
    {QuarvGlyph::listAlt, "list_alt", 0xe0ee},
    {QuarvGlyph::wallet, "account_balance_wallet", 0xe850},
    {QuarvGlyph::inventory, "inventory_2", 0xe1a1},
    {QuarvGlyph::people, "people_outline", 0xe7fc},
    {QuarvGlyph::warehouse, "warehouse", 0xebb8},
    {QuarvGlyph::recycling, "recycling", 0xe760},
    {QuarvGlyph::localShipping, "local_shipping", 0xe558},
    {QuarvGlyph::draw, "draw", 0xe746},
    {QuarvGlyph::adminPanel, "admin_panel_settings", 0xef3d},
    {QuarvGlyph::settings, "settings", 0xe8b8},
    {QuarvGlyph::wifiTetheringError, "wifi_tethering_error", 0xead9},
    {QuarvGlyph::wifiOff, "wifi_off", 0xe648},
    {QuarvGlyph::cloudOff, "cloud_off", 0xe2c1},
    {QuarvGlyph::refresh, "refresh", 0xe5d5},
    {QuarvGlyph::person, "person", 0xe7fd},
    {QuarvGlyph::personAdd, "person_add", 0xe7fe},
    {QuarvGlyph::mail, "email", 0xe0be},
    {QuarvGlyph::visibility, "visibility", 0xe8f4},
    {QuarvGlyph::visibilityOff, "visibility_off", 0xe8f5},
    {QuarvGlyph::lock, "lock", 0xe897},
    {QuarvGlyph::lockReset, "lock_reset", 0xeade},
    {QuarvGlyph::tag, "sell", 0xf05b},
    {QuarvGlyph::doneAll, "done_all", 0xe877},
    {QuarvGlyph::removeDone, "remove_done", 0xe9d3},
    {QuarvGlyph::partialCheck, "indeterminate_check_box", 0xe909},
    {QuarvGlyph::grid, "grid_view", 0xe9b0},
    {QuarvGlyph::notifications, "notifications", 0xe7f4},
    {QuarvGlyph::cloudUpload, "cloud_upload", 0xe2c3},
    {QuarvGlyph::walletFilled, "account_balance_wallet", 0xe850},
    {QuarvGlyph::restore, "restore", 0xe8b3},
    {QuarvGlyph::stickyNote, "sticky_note_2", 0xf1fc},
    {QuarvGlyph::note, "note", 0xe06f},
    {QuarvGlyph::safety, "health_and_safety", 0xe1d5},
    {QuarvGlyph::business, "business", 0xe0af},
    {QuarvGlyph::store, "store", 0xe8d1},
    {QuarvGlyph::insertChart, "insert_chart", 0xe24b},
    {QuarvGlyph::swapHoriz, "swap_horiz", 0xe8d4},
    {QuarvGlyph::send, "send", 0xe163},
    {QuarvGlyph::addBusiness, "add_business", 0xe729},
    {QuarvGlyph::arrowDropDown, "arrow_drop_down", 0xe5c5},
    {QuarvGlyph::cloudQueue, "cloud_queue", 0xe2c2},
    {QuarvGlyph::cloudDone, "cloud_done", 0xe2bf},
    {QuarvGlyph::errorOutline, "error_outline", 0xe001},
    {QuarvGlyph::zoomIn, "zoom_in", 0xe8ff},
    {QuarvGlyph::zoomOut, "zoom_out", 0xe900},
    {QuarvGlyph::fitScreen, "fit_screen", 0xea10},
    {QuarvGlyph::pictureAsPdf, "picture_as_pdf", 0xe415},
    {QuarvGlyph::layers, "layers", 0xe53b},
    {QuarvGlyph::share, "share", 0xe80d},
    {QuarvGlyph::upload, "upload", 0xf09b},
    {QuarvGlyph::deleteOutline, "delete", 0xe872},
    {QuarvGlyph::contentCut, "content_cut", 0xe14e},
    {QuarvGlyph::formatAlignLeft, "format_align_left", 0xe236},
    {QuarvGlyph::formatAlignCenter, "format_align_center", 0xe234},
    {QuarvGlyph::formatAlignRight, "format_align_right", 0xe237},
    {QuarvGlyph::image, "image", 0xe3f4},
    {QuarvGlyph::star, "star", 0xe838},
    {QuarvGlyph::message, "message", 0xe0c9},
    {QuarvGlyph::qrCode2, "qr_code_2", 0xe00a},
    {QuarvGlyph::contentCopy, "content_copy", 0xe14d},
    {QuarvGlyph::personSearch, "person_search", 0xf106},
    {QuarvGlyph::palette, "palette", 0xe40a},
    {QuarvGlyph::tune, "tune", 0xe429},
    {QuarvGlyph::tabletAndroid, "tablet_android", 0xe330},
    {QuarvGlyph::fingerprint, "fingerprint", 0xe90d},
    {QuarvGlyph::checklist, "checklist", 0xe6b1},
    {QuarvGlyph::receiptLong, "receipt_long", 0xef6e},
    {QuarvGlyph::lightMode, "light_mode", 0xe518},
    {QuarvGlyph::darkMode, "dark_mode", 0xe51c},
    {QuarvGlyph::brightnessAuto, "brightness_auto", 0xe1ab},
    {QuarvGlyph::dateRange, "date_range", 0xe916},
    {QuarvGlyph::download, "file_download", 0xe2c4},
    {QuarvGlyph::touchApp, "touch_app", 0xe913},
    {QuarvGlyph::calendarToday, "calendar_today", 0xe935},
    {QuarvGlyph::schedule, "schedule", 0xe8b5},
    {QuarvGlyph::block, "block", 0xe14b},
    {QuarvGlyph::factCheck, "fact_check", 0xf0c5},
    {QuarvGlyph::localGasStation, "local_gas_station", 0xe546},
    {QuarvGlyph::verifiedUser, "verified_user", 0xe8e8},
    {QuarvGlyph::carCrash, "car_crash", 0xebf2},
    {QuarvGlyph::build, "build", 0xe869},
    {QuarvGlyph::toll, "toll", 0xe8e0},
    {QuarvGlyph::shield, "shield", 0xe9e0},
    {QuarvGlyph::restaurant, "restaurant", 0xe56c},
    {QuarvGlyph::directionsBus, "directions_bus", 0xe530},
    {QuarvGlyph::checkroom, "checkroom", 0xf19e},
    {QuarvGlyph::groups, "groups", 0xf233},
    {QuarvGlyph::waterDrop, "water_drop", 0xe798},
    {QuarvGlyph::electricalServices, "electrical_services", 0xf102},
    {QuarvGlyph::homeWork, "home_work", 0xea09},
    {QuarvGlyph::wifi, "wifi", 0xe63e},
    {QuarvGlyph::computer, "computer", 0xe30a},
    {QuarvGlyph::cloud, "cloud", 0xe2bd},
    {QuarvGlyph::memory, "memory", 0xe322},
    {QuarvGlyph::cleaningServices, "cleaning_services", 0xf0ff},
    {QuarvGlyph::accountBalance, "account_balance", 0xe84f},
    {QuarvGlyph::storefront, "storefront", 0xea12},
    {QuarvGlyph::gppGood, "gpp_good", 0xf013},
    {QuarvGlyph::handyman, "handyman", 0xf10b},
    {QuarvGlyph::category, "category", 0xe574},
    {QuarvGlyph::editNote, "edit_note", 0xe745},
    {QuarvGlyph::gavel, "gavel", 0xe90e},
    {QuarvGlyph::calculate, "calculate", 0xea5f},
    {QuarvGlyph::balance, "balance", 0xeaf6},
    {QuarvGlyph::subscriptions, "subscriptions", 0xe064},
    {QuarvGlyph::phone, "phone", 0xe0cd},
    {QuarvGlyph::flight, "flight", 0xe539},
    {QuarvGlyph::school, "school", 0xe80c},
    {QuarvGlyph::whatshot, "whatshot", 0xe80e},
    {QuarvGlyph::propaneTank, "propane_tank", 0xec13},
    {QuarvGlyph::shoppingBag, "shopping_bag", 0xf1cc},
    {QuarvGlyph::payments, "payments", 0xef63},
    {QuarvGlyph::beachAccess, "beach_access", 0xeb3e},
    {QuarvGlyph::redeem, "redeem", 0xe8b1},
    {QuarvGlyph::medicalServices, "medical_services", 0xf109},
    {QuarvGlyph::personOff, "person_off", 0xe510},
    {QuarvGlyph::cardGiftcard, "card_giftcard", 0xe8f6},
    {QuarvGlyph::tireRepair, "tire_repair", 0xebc8},
    {QuarvGlyph::oilBarrel, "oil_barrel", 0xec15},
    {QuarvGlyph::localCarWash, "local_car_wash", 0xe542},
    {QuarvGlyph::gpsFixed, "gps_fixed", 0xe1b3},
    {QuarvGlyph::rvHookup, "rv_hookup", 0xe642},
    {QuarvGlyph::security, "security", 0xe32a},
    {QuarvGlyph::videocam, "videocam", 0xe04b},
    {QuarvGlyph::construction, "construction", 0xea3c},
    {QuarvGlyph::formatPaint, "format_paint", 0xe243},
    {QuarvGlyph::plumbing, "plumbing", 0xf107},
    {QuarvGlyph::yard, "yard", 0xf089},
    {QuarvGlyph::chair, "chair", 0xefed},
    {QuarvGlyph::precisionManufacturing, "precision_manufacturing", 0xf049},
    {QuarvGlyph::inventoryClipboard, "inventory", 0xe179},
    {QuarvGlyph::campaign, "campaign", 0xef49},
    {QuarvGlyph::adsClick, "ads_click", 0xe762},
    {QuarvGlyph::thumbUp, "thumb_up", 0xe8dc},
    {QuarvGlyph::playCircle, "play_circle", 0xe1c4},
    {QuarvGlyph::handshake, "handshake", 0xebcb},
    {QuarvGlyph::event, "event", 0xe878},
    {QuarvGlyph::hotel, "hotel", 0xe53a},
    {QuarvGlyph::percent, "percent", 0xeb58},
    {QuarvGlyph::creditCard, "credit_card", 0xe870},
    {QuarvGlyph::requestQuote, "request_quote", 0xf1b6},
    {QuarvGlyph::trendingDown, "trending_down", 0xe8e3},
    {QuarvGlyph::localFireDepartment, "local_fire_department", 0xef55},
    {QuarvGlyph::height, "height", 0xea16},
    {QuarvGlyph::fireExtinguisher, "fire_extinguisher", 0xf1d8},
    {QuarvGlyph::signpost, "signpost", 0xeb91},
    {QuarvGlyph::description, "description", 0xe873},
    {QuarvGlyph::science, "science", 0xea4b},
    {QuarvGlyph::soap, "soap", 0xf1b2},
    {QuarvGlyph::bugReport, "bug_report", 0xe868},
    {QuarvGlyph::sanitizer, "sanitizer", 0xf21d},
    {QuarvGlyph::code, "code", 0xe86f},
    {QuarvGlyph::dns, "dns", 0xe875},
    {QuarvGlyph::language, "language", 0xe894},
    {QuarvGlyph::https, "https", 0xe88d},
    {QuarvGlyph::devices, "devices", 0xe1b1},
    {QuarvGlyph::backup, "backup", 0xe864},
    {QuarvGlyph::directionsCar, "directions_car", 0xe531},
    {QuarvGlyph::arrowForward, "arrow_forward", 0xe5c8},
    {QuarvGlyph::check, "check", 0xe5ca},
    {QuarvGlyph::playlistAdd, "playlist_add", 0xe03b},
    {QuarvGlyph::removeCircleOutline, "remove_circle_outline", 0xe15d},
    {QuarvGlyph::water, "water", 0xf084},
};

// Checks at compile time that row i belongs to enumerator i, since entryOf indexes the table and
// does not search it. Two swapped rows would otherwise show the wrong icons without any error.
constexpr bool tableFollowsTheEnum() {
    for (std::size_t i = 0; i < std::size(kGlyphs); ++i) {
        if (static_cast<std::size_t>(kGlyphs[i].glyph) != i) {
            return false;
        }
    }
    return true;
}
static_assert(tableFollowsTheEnum(), "one entry per glyph, in the order of the enum");
// The count is tied to the last enumerator. A glyph added after water must take its place in this
// check, together with its own row at the end of the table.
static_assert(std::size(kGlyphs) == static_cast<std::size_t>(QuarvGlyph::water) + 1,
              "every glyph has an entry");

// A plain array access with no range check: it relies on the two assertions above and on the value
// being a real enumerator.
const GlyphEntry &entryOf(QuarvGlyph glyph) { return kGlyphs[static_cast<std::size_t>(glyph)]; }

// Side of the square that outlines are laid out on. The font is loaded at this pixel size and
// paint() divides by it, so both have to use the same number.
constexpr int kGrid = 24;

// The registered icon font at the grid's size, or none.
const std::optional<QRawFont> &iconFont() {
    // Fonts are process-wide in Qt: registered once, kept for the process.
    static const std::optional<QRawFont> font = []() -> std::optional<QRawFont> {
        // The initialiser of the static runs once, and a failure is kept as well: a font file that
        // appears later is not picked up until the application restarts.
        const int id = addQuarvIconFont(QString::fromLatin1(kQuarvIconFontPath));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        // Also covers a failed registration, where the id is negative and the list stays empty;
        // addQuarvIconFont has logged that case already.
        if (families.isEmpty()) {
            return std::nullopt;
        }
        QFont font(families.first());
        font.setPixelSize(kGrid);
        // Hinting would bend the outline to fit the pixels of a 24-pixel glyph, and that
        // distortion would show once the path is scaled to other sizes.
        font.setHintingPreference(QFont::PreferNoHinting);
        // Without this Qt could fill in from another font, and the outline would no longer be an
        // icon of this set.
        font.setStyleStrategy(QFont::NoFontMerging);
        QRawFont raw = QRawFont::fromFont(font);
        if (!raw.isValid()) {
            Logger(QStringLiteral("QuarvIcon")).warning(QStringLiteral("The icon font cannot be read: ") +
                                                       QString::fromLatin1(kQuarvIconFontPath) +
                                                       QStringLiteral("; the built-in glyphs are drawn instead."));
            return std::nullopt;
        }
        return raw;
    }();
    return font;
}

// The font's outline of the glyph on the grid, or none when the font lacks it.
std::optional<QPainterPath> fontGlyph(QuarvGlyph glyph) {
    const std::optional<QRawFont> &font = iconFont();
    const QChar codepoint(entryOf(glyph).codepoint);
    // The check is made per glyph, so a font that lacks one icon sends just that icon to the
    // built-in drawing.
    if (!font || !font->supportsCharacter(codepoint)) {
        return std::nullopt;
    }
    const QList<quint32> indexes = font->glyphIndexesForString(QString(codepoint));
    // Index 0 is the font's placeholder for a missing character. It has to be refused here, or an
    // empty box could be cached as the icon.
    if (indexes.size() != 1 || indexes.first() == 0) {
        return std::nullopt;
    }
    // The icons fill the em square, which sits on the baseline: move it onto the grid.
    QPainterPath path = font->pathForGlyph(indexes.first());
    // Glyph paths have their origin on the baseline with y growing downwards. The shift centres
    // the span from ascent to descent on the grid: with an ascent of 26 and a descent of 4 the
    // span is 30, 6 more than the grid, so the baseline moves to 26 - 3 = 23 and the span runs
    // from -3 to 27, around the middle at 12.
    path.translate(0, font->ascent() - (font->ascent() + font->descent() - kGrid) / 2);
    return path;
}

}  // namespace

int addQuarvIconFont(const QString &path) {
    const Logger log(QStringLiteral("QuarvIcon"));
    // Tested apart from the load so that the warning can name the package that brings the file.
    if (!QFile::exists(path)) {
        log.warning(QStringLiteral("The icon font is missing: ") + path +
                    QStringLiteral(" (Debian package fonts-material-design-icons-iconfont); the built-in glyphs are "
                                   "drawn instead."));
        return -1;
    }
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0) {
        log.warning(QStringLiteral("The icon font cannot be loaded: ") + path +
                    QStringLiteral("; the built-in glyphs are drawn instead."));
    }
    return id;
}

// The first call registers the font if nothing has done so yet. True speaks for the font as a
// whole; a single glyph may still come from the built-in drawing.
bool quarvIconFontLoaded() { return iconFont().has_value(); }

// The text is a literal in the table: it lives as long as the process and must not be freed.
const char *quarvGlyphIconName(QuarvGlyph glyph) { return entryOf(glyph).name; }

char16_t quarvGlyphCodepoint(QuarvGlyph glyph) { return entryOf(glyph).codepoint; }

std::optional<QuarvGlyph> quarvGlyphForIconName(QStringView name) {
    // Table order decides when a name occurs twice: "account_balance_wallet" belongs to wallet and
    // walletFilled, and the search returns wallet. Going from a glyph to its name and back can
    // therefore end at another glyph.
    for (const GlyphEntry &entry : kGlyphs) {
        // The comparison is case-sensitive and uses the icon set's name, not the enumerator's:
        // "sell" finds the glyph tag, while "tag" finds nothing.
        if (name == QLatin1String(entry.name)) {
            return entry.glyph;
        }
    }
    return std::nullopt;
}

const QPainterPath &quarvGlyphPath(QuarvGlyph glyph) {
    // Filled on demand and not locked, so calls belong on one thread. The returned reference
    // points into this hash, which may move its entries when it grows: use or copy the path before
    // asking for another glyph.
    static QHash<int, QPainterPath> cache;
    const int key = static_cast<int>(glyph);
    auto it = cache.find(key);
    if (it == cache.end()) {
        std::optional<QPainterPath> path = fontGlyph(glyph);
        // The fallback is stored like a font outline, so the font is asked once per glyph whatever
        // the answer.
        it = cache.insert(key, path ? *path : drawnQuarvGlyph(glyph));
    }
    return *it;
}

QuarvIcon::QuarvIcon(QuarvGlyph glyph) : m_glyph(glyph) {}

// The tint flag matters for a QIcon alone; a glyph has no colours of its own and takes the one
// asked for.
QuarvIcon::QuarvIcon(QIcon icon, bool tinted) : m_icon(std::move(icon)), m_tinted(tinted) {}

void QuarvIcon::paint(QPainter *painter, const QRectF &rect, const QColor &color) const {
    if (isNull() || rect.isEmpty()) {
        return;
    }
    if (m_glyph) {
        // Hint, translation and scale are changed below and must not leak into what the caller
        // paints next.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // Maps the grid onto the rectangle: a side of 18 gives a factor of 0.75. Width and height
        // scale separately, so a square rectangle is needed to keep the glyph's proportions.
        painter->scale(rect.width() / kGrid, rect.height() / kGrid);
        painter->fillPath(quarvGlyphPath(*m_glyph), color);
        painter->restore();
        return;
    }
    // A QIcon is rendered at the pixel density of the target, so it stays sharp on a dense screen;
    // a painter without a device counts as ratio 1.
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const int side = qMax(1, qRound(qMin(rect.width(), rect.height())));
    painter->drawPixmap(rect.toRect(), pixmap(side, color, dpr));
}

QPixmap QuarvIcon::pixmap(int size, const QColor &color, qreal devicePixelRatio) const {
    // Size in real pixels: 24 at ratio 1.5 gives 36. The lower bound of 1 avoids a null pixmap, on
    // which a painter cannot start.
    const int device = qMax(1, qRound(size * devicePixelRatio));
    QPixmap out;
    if (m_glyph) {
        out = QPixmap(device, device);
        out.fill(Qt::transparent);
        QPainter p(&out);
        // Drawn in device pixels, as the ratio of the pixmap is still 1 here. paint() fills a
        // glyph's path directly and does not come back to this method, so the two do not call each
        // other endlessly.
        QuarvIcon(*m_glyph).paint(&p, QRectF(0, 0, device, device), color);
    } else if (!m_icon.isNull()) {
        // QIcon may return a pixmap smaller than asked for, which is why the tint below covers the
        // pixmap's own rectangle and not the requested size.
        out = m_icon.pixmap(QSize(device, device));
        if (m_tinted && !out.isNull()) {
            QPainter p(&out);
            // SourceIn keeps the alpha already there and replaces the colour, so a
            // half-transparent edge pixel stays half-transparent in the new colour. An opaque
            // picture would become a plain filled block; such icons need tinting off.
            p.setCompositionMode(QPainter::CompositionMode_SourceIn);
            p.fillRect(out.rect(), color);
        }
    }
    // Set last on purpose: earlier, the painters above would scale their coordinates by the ratio
    // and draw past the edges. For a null icon the result is a null pixmap.
    out.setDevicePixelRatio(devicePixelRatio);
    return out;
}

QIcon QuarvIcon::toQIcon(int size, const QColor &color) const {
    if (isNull()) {
        return {};
    }
    QColor disabled = color;
    // Scales the alpha the colour already has: an opaque colour goes to 0.38, one at 0.5 to 0.19.
    disabled.setAlphaF(color.alphaF() * 0.38);
    QIcon icon;
    // At size 20 this stores pixmaps of 20 and 40 pixels, and Qt picks the one that suits the
    // screen. Giving the disabled state its own pixmap keeps Qt from deriving a greyed one through
    // the style.
    for (qreal ratio : {1.0, 2.0}) {
        icon.addPixmap(pixmap(size, color, ratio), QIcon::Normal);
        icon.addPixmap(pixmap(size, disabled, ratio), QIcon::Disabled);
    }
    return icon;
}

bool QuarvIcon::operator==(const QuarvIcon &other) const {
    // With a glyph on either side the glyphs alone decide: a glyph never equals a QIcon, and the
    // tint flag is left out because it has no effect on glyphs.
    if (m_glyph || other.m_glyph) {
        return m_glyph == other.m_glyph;
    }
    // The cache key tells whether two icons share the same data, not whether they look alike:
    // copies of one QIcon are equal, but two loaded separately from the same file are not.
    return m_icon.cacheKey() == other.m_icon.cacheKey() && m_tinted == other.m_tinted;
}

}  // namespace qv
