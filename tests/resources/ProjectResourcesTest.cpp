/*
 * Checks the images and scripts built into the program. Each picture accessor is called twice and
 * must return the same non-null object, either at a fixed size or, where none is given, at least
 * 1.67 times as wide as it is tall. The schema script must contain table definitions and must be
 * one shared object. The default data must not be empty. Each firmware image may be empty but may
 * not exceed the gauges' image size.
 */
#include "resources/ProjectResources.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct PictureCase {
  const char* name;
  const QImage* (*accessor)();
  QSize size;  // empty: any size of at least 1.67 : 1
};

class Pictures : public ::testing::TestWithParam<PictureCase> {};

TEST_P(Pictures, AreThereAtTheirSizeAndLoadedOnce) {
  const PictureCase& c = GetParam();
  const QImage* picture = c.accessor();
  ASSERT_NE(picture, nullptr) << c.name;
  EXPECT_EQ(c.accessor(), picture) << c.name << ": one object for every user";
  // A default QSize is invalid, which sends the formula picture to the aspect check instead of a
  // size comparison.
  if (c.size.isValid()) {
    EXPECT_EQ(picture->size(), c.size) << c.name;
  } else {
    EXPECT_GE(picture->width(), 1.67 * picture->height()) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Pictures,
                         ::testing::Values(PictureCase{"QM_AboutLogo", QM_AboutLogo, {250, 60}},
                                           PictureCase{"battery_icon", battery_icon, {96, 24}},
                                           PictureCase{"plug_icon", plug_icon, {19, 25}},
                                           PictureCase{"formula_QM_2048", formula_QM_2048, {}},
                                           PictureCase{"QM_BGCaster", QM_BGCaster, {835, 500}},
                                           PictureCase{"height_unit_icon", height_unit_icon, {110, 35}},
                                           PictureCase{"toe_unit_icon", toe_unit_icon, {108, 40}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProjectFiles, ScriptsAreReadOnceAndFirmwareIsEmptyWhenNotShipped) {
  EXPECT_TRUE(database_schema().contains("CREATE TABLE"));
  EXPECT_EQ(&database_schema(), &database_schema());
  EXPECT_FALSE(database_defaultdata().isEmpty());
  for (const auto& image : {std::cref(F3CL()), std::cref(L4CL()), std::cref(L4LE())}) {
    // Empty images pass this bound, so a build that ships no firmware still passes.
    EXPECT_LE(image.get().size(), 61440);  // the gauges' image size
  }
}

}  // namespace
