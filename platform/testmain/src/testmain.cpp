#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char** argv)
{
    // As a program's start does: the C library's numbers and letters follow
    // the environment's language, so the tests run under a German or Turkish
    // desktop's rules when the environment names one (scripts/test
    // --locales), and under C.UTF-8 otherwise.
    std::setlocale(LC_ALL, "");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
