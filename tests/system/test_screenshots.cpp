// The screenshots the AppStream metainfo shows: each image it names is a PNG kept in
// data/screenshots/ with the size the metainfo gives, and the script there takes every one of
// them from the real program again.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "support/program.h"

#ifndef JOTPIN_TEST_SOURCE_DIR
#define JOTPIN_TEST_SOURCE_DIR "."
#endif

namespace {

namespace fs = std::filesystem;

const std::string kScreenshots = JOTPIN_TEST_SOURCE_DIR "/../data/screenshots";

std::string BuildDir() {
  const char* bin = std::getenv("JOTPIN2_BIN");
  return bin != nullptr ? fs::path(bin).parent_path().string() : "";
}

struct Image {
  std::string file;  // the URL's last part
  unsigned width = 0;
  unsigned height = 0;
};

// The images of the metainfo as the build configured it.
std::vector<Image> MetainfoImages(std::string* homepage) {
  const std::string xml = ReadFileBytes(BuildDir() + "/data/org.jotpin.jotpin2.metainfo.xml");
  std::vector<Image> images;
  const std::regex image(
      R"re(<image type="source" width="(\d+)" height="(\d+)">https://[^<]*/([^/<]+)</image>)re");
  for (std::sregex_iterator i(xml.begin(), xml.end(), image), end; i != end; ++i)
    images.push_back({(*i)[3], static_cast<unsigned>(std::stoul((*i)[1])),
                      static_cast<unsigned>(std::stoul((*i)[2]))});
  std::smatch url;
  if (std::regex_search(xml, url, std::regex(R"re(<url type="homepage">(https://[^<]+)</url>)re")))
    *homepage = url[1];
  return images;
}

// Width and height from a PNG's header, or nothing when the bytes are no PNG.
std::optional<std::pair<unsigned, unsigned>> PngSize(const std::string& png) {
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
      png.compare(12, 4, "IHDR") != 0)
    return std::nullopt;
  const auto at = [&](std::size_t i) {
    return (static_cast<unsigned>(static_cast<unsigned char>(png[i])) << 24) |
           (static_cast<unsigned>(static_cast<unsigned char>(png[i + 1])) << 16) |
           (static_cast<unsigned>(static_cast<unsigned char>(png[i + 2])) << 8) |
           static_cast<unsigned>(static_cast<unsigned char>(png[i + 3]));
  };
  return std::make_pair(at(16), at(20));
}

TEST(Screenshots, TheMetainfoShowsTheScreenshotsKeptWithTheSource) {
  std::string homepage;
  const std::vector<Image> images = MetainfoImages(&homepage);
  EXPECT_FALSE(homepage.empty());
  ASSERT_GE(images.size(), 4u);
  for (const Image& image : images) {
    SCOPED_TRACE(image.file);
    const auto size = PngSize(ReadFileBytes(kScreenshots + "/" + image.file));
    ASSERT_TRUE(size.has_value()) << "not a PNG in data/screenshots/";
    EXPECT_EQ(size->first, image.width);
    EXPECT_EQ(size->second, image.height);
  }
}

// The script takes each window the metainfo shows from the built program on an X server of its
// own, so the screenshots can be taken anew whenever the windows change.
TEST(Screenshots, TheScriptTakesEachScreenshotFromTheProgram) {
  std::string homepage;
  const std::vector<Image> images = MetainfoImages(&homepage);
  ASSERT_FALSE(images.empty());
  TempDir out;
  const CommandResult taken = RunCommand(
      {"bash", kScreenshots + "/take.sh", BuildDir(), out.path().string()},
      {{"JOTPIN2_SCREENSHOT_PORT", std::to_string(FreeLoopbackPort())}}, std::chrono::seconds(240));
  if (taken.code == 77) GTEST_SKIP() << taken.err;
  ASSERT_EQ(taken.code, 0) << taken.out << taken.err;
  for (const Image& image : images) {
    SCOPED_TRACE(image.file);
    const auto size = PngSize(ReadFileBytes(out.file(image.file)));
    ASSERT_TRUE(size.has_value()) << taken.out << taken.err;
    // A framed window of the program: more than a title bar, less than the whole screen.
    EXPECT_GT(size->first, 200u);
    EXPECT_GT(size->second, 50u);
    EXPECT_LT(size->first, 1280u);
    EXPECT_LT(size->second, 800u);
  }
}

}  // namespace
