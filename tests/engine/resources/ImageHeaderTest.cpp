/*
 * Checks, without touching the disk, that a picture's natural size can be read from SVG text or
 * from the first bytes of a PNG. SVG cases run whole documents through SvgSize and single values
 * through SvgLength. PNG cases start from a valid header made by PngStart and damage one thing at
 * a time, so each rejection has a single cause.
 */
#include "engine/resources/ImageHeader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::ImageHeader;
using engine::ImageSize;

// Absolute units count 96 pixels to the inch, so 72pt, 2.54cm and 25.4mm all give 96. When one
// side is missing, the viewBox ratio supplies it: width 60 with a 120 by 30 box gives 60 * 30 /
// 120 = 15.
TEST(ImageHeaderTest, SvgSizeFromTheRootElement) {
    struct Case {
        const char* name;
        const char* svg;
        // nullopt means no svg root was found; a size of 0 by 0 means the root is there but states
        // no usable size.
        std::optional<ImageSize> expected;
    } cases[] = {
        {"width and height", R"(<svg width="24" height="16"/>)", ImageSize{24, 16}},
        {"px and spaces", R"(<svg  width = ' 24px ' height="16px">)", ImageSize{24, 16}},
        {"absolute units", R"(<svg width="1in" height="72pt">)", ImageSize{96, 96}},
        {"metric units", R"(<svg width="2.54cm" height="25.4mm">)", ImageSize{96, 96}},
        {"viewBox only", R"(<svg viewBox="0 0 120 60">)", ImageSize{120, 60}},
        {"viewBox with commas", R"(<svg viewBox="-5,-5,40,20">)", ImageSize{40, 20}},
        {"width keeps the viewBox aspect", R"(<svg width="60" viewBox="0 0 120 30">)", ImageSize{60, 15}},
        {"height keeps the viewBox aspect", R"(<svg height="60" viewBox="0 0 120 30">)", ImageSize{240, 60}},
        {"percent falls back to viewBox", R"(<svg width="100%" height="100%" viewBox="0 0 8 4">)", ImageSize{8, 4}},
        {"stroke-width is not width", R"(<svg stroke-width="3" viewBox="0 0 8 4">)", ImageSize{8, 4}},
        {"prolog and doctype",
         "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"<b>\">]><!-- <svg width=\"1\" height=\"1\"> -->"
         "<svg width=\"5\" height=\"6\">",
         ImageSize{5, 6}},
        {"namespaced root", R"(<svg:svg width="3" height="4">)", ImageSize{3, 4}},
        {"no size at all", "<svg></svg>", ImageSize{0, 0}},
        {"bad viewBox", R"(<svg viewBox="0 0 -1 5">)", ImageSize{0, 0}},
        {"another root element", R"(<html><svg width="1" height="1"/></html>)", std::nullopt},
        {"no element", "just text", std::nullopt},
        {"unclosed comment", "<!-- <svg width=\"1\" height=\"1\">", std::nullopt},
    };
    for (auto& c : cases) EXPECT_EQ(ImageHeader::SvgSize(c.svg), c.expected) << c.name;
}

TEST(ImageHeaderTest, SvgLengthRejectsRelativeAndBadLengths) {
    for (const char* bad : {"", "px", "10%", "2em", "3ex", "-4", "0", "abc", "10 furlongs"})
        EXPECT_FALSE(ImageHeader::SvgLength(bad)) << bad;
    EXPECT_FLOAT_EQ(ImageHeader::SvgLength("+12.5").value_or(0), 12.5f);
    EXPECT_FLOAT_EQ(ImageHeader::SvgLength("1pc").value_or(0), 16.f);
}

// Yields 24 bytes: 16 fixed ones, then width and height, each with its highest byte first. No
// checksum or pixel data follows, so PngSize has to manage without them.
std::vector<uint8_t> PngStart(uint32_t w, uint32_t h) {
    std::vector<uint8_t> b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<uint8_t>(v >> shift));
    return b;
}

TEST(ImageHeaderTest, PngSizeReadsIhdrAndRejectsBrokenHeaders) {
    EXPECT_EQ(ImageHeader::PngSize(PngStart(1080, 1920)), (ImageSize{1080, 1920}));
    EXPECT_EQ(ImageHeader::PngSize(PngStart(70000, 3)), (ImageSize{70000, 3}));  // big-endian, all bytes

    auto truncated = PngStart(3, 2);
    // Two of the four height bytes are gone, so the size cannot be complete.
    truncated.resize(22);
    auto badSignature = PngStart(3, 2);
    badSignature[1] = 'X';
    auto notIhdr = PngStart(3, 2);
    notIhdr[12] = 'i';
    auto zeroWidth = PngStart(0, 2);
    // One more than the largest side PNG allows, 2^31 - 1.
    auto hugeHeight = PngStart(3, 0x80000000u);
    for (auto* bytes : {&truncated, &badSignature, &notIhdr, &zeroWidth, &hugeHeight})
        EXPECT_FALSE(ImageHeader::PngSize(*bytes));
    EXPECT_FALSE(ImageHeader::IsPng(badSignature));
}

}  // namespace
