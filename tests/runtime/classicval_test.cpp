/*
 * Checks classicVal against a table. It reads the leading number, skipping whitespace before and
 * inside it, and accepts one sign, a decimal point and an exponent written e, E or d. It yields 0
 * where no digit leads, where the exponent overflows ("1e999"), or for a non-ASCII digit, and
 * stops at the first character that cannot continue the number.
 */
#include <gtest/gtest.h>

#include "classicval.h"

using namespace tiko;

TEST(ClassicVal, LeadingNumberOrZero) {
    struct Case {
        const char16_t* text;
        double value;
    } cases[] = {
        {u"", 0},          {u"12", 12},        {u"3", 3},           {u"12abc", 12},     {u"7a", 7},
        {u"abc", 0},       {u"x7", 0},         {u"-", 0},           {u"+", 0},          {u".", 0},
        {u"--1", 0},       {u" 7", 7},         {u"\t\n\r 9", 9},    {u"-3", -3},        {u"+4", 4},
        {u"+5x", 5},       {u"1.5", 1.5},      {u".5", 0.5},        {u"-.5", -0.5},     {u"3.4.5", 3.4},
        {u"1-2", 1},       {u"2 4", 24},       {u"1 1", 11},        {u"- 1 2 . 5", -12.5}, {u"1\t2\n3\r4", 1234},
        {u"1e2", 100},     {u"1E2", 100},      {u"1d2", 100},       {u"2.5e-1", 0.25},  {u"1e", 1},
        {u"1e+", 1},       {u"1ex", 1},        {u"e2", 0},          {u"1e999", 0},      {u"\u0663", 0},
        {u"1\u0663", 1},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_DOUBLE_EQ(classicVal(text), c.value) << text.toStdString();
    }
}
