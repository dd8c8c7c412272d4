// Names from outside reduced to one file inside a folder.
#include "core/utils/safe_file_name.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

TEST(SafeFileNameTest, OnlyABareHarmlessNameIsLeft) {
    struct Case {
        QString in;
        QString out;
    };
    // Both kinds of slash separate folders and only the last part stays. Characters such as ':',
    // '?' and tab are dropped, outer spaces and dots are trimmed, Windows device names get a
    // leading underscore, and a name with nothing left becomes anexo.bin.
    for (const Case &c : {Case{u"../../x.sh"_s, u"x.sh"_s}, Case{u"..\\..\\Windows\\evil.bat"_s, u"evil.bat"_s},
                          Case{u"/etc/passwd"_s, u"passwd"_s}, Case{u"nota:fiscal?.pdf"_s, u"notafiscal.pdf"_s},
                          Case{u" .oculto. "_s, u"oculto"_s}, Case{u"CON.txt"_s, u"_CON.txt"_s},
                          Case{u"com1"_s, u"_com1"_s}, Case{u"Recibo 12.PDF"_s, u"Recibo 12.PDF"_s},
                          Case{u"tab\there.jpg"_s, u"tabhere.jpg"_s}, Case{u"../"_s, u"anexo.bin"_s},
                          Case{u".."_s, u"anexo.bin"_s}, Case{u""_s, u"anexo.bin"_s}}) {
        EXPECT_EQ(safeFileName(c.in), c.out) << c.in.toStdString();
    }
}

TEST(SafeFileNameTest, LongNamesKeepTheirExtension) {
    const QString name = safeFileName(QString(300, u'a') + u".jpeg"_s);
    // The 305 characters are cut to 120 in total, so 115 of the letters remain before the
    // extension.
    EXPECT_EQ(name.size(), 120);
    EXPECT_TRUE(name.endsWith(u".jpeg"_s));
    // A caller can pass its own fallback name as the second argument.
    EXPECT_EQ(safeFileName(u"///"_s, u"x.bin"_s), u"x.bin"_s);
}
