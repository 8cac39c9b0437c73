#include "win32/scoped_select_object.h"

#include <gtest/gtest.h>

#include "win32/scoped_get_dc.h"
#include "win32/unique_ui_handles.h"

namespace win32 {
namespace {

// A memory context of the screen's kind, with a font and a bitmap of our own to select.
TEST(ScopedSelectObjectTest, PutsBackWhatItReplacedSoTheObjectCanBeDeleted) {
  ScopedGetDC screen(nullptr);
  ASSERT_NE(screen.get(), nullptr);
  UniqueMemoryDc dc(CreateCompatibleDC(screen.get()));
  ASSERT_TRUE(dc);
  UniqueFont font(static_cast<HFONT>(CreateFontW(20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                                 DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma")));
  UniqueBitmap bitmap(CreateCompatibleBitmap(screen.get(), 4, 4));
  ASSERT_TRUE(font);
  ASSERT_TRUE(bitmap);

  struct Case {
    const char* name;
    UINT kind;
    HGDIOBJ object;
  };
  const Case cases[] = {{"font", OBJ_FONT, font.get()}, {"bitmap", OBJ_BITMAP, bitmap.get()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HGDIOBJ original = GetCurrentObject(dc.get(), c.kind);
    {
      ScopedSelectObject selected(dc.get(), c.object);
      EXPECT_EQ(GetCurrentObject(dc.get(), c.kind), c.object);
      {
        // Nested selections unwind in order.
        ScopedSelectObject stock(dc.get(),
                                 c.kind == OBJ_FONT ? GetStockObject(SYSTEM_FONT) : original);
        EXPECT_NE(GetCurrentObject(dc.get(), c.kind), c.object);
      }
      EXPECT_EQ(GetCurrentObject(dc.get(), c.kind), c.object);
    }
    EXPECT_EQ(GetCurrentObject(dc.get(), c.kind), original);
  }
  // Neither is selected any more, so both can be deleted now.
  EXPECT_TRUE(font.close());
  EXPECT_TRUE(bitmap.close());
}

}  // namespace
}  // namespace win32
