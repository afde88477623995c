// Test helper: small IT modules for what a song does to the picture, built
// on the stand-in song (60 ms rows at speed 3, tempo 125; a note every four
// rows), each written as an IT file:
// - "good": four orders of 16 rows, the last row jumping back to order 1;
// - "order-zero": one order, which the song never leaves;
// - "twelve-orders": twelve orders of 16 rows, the last row jumping to 1;
// - "loops-to-zero": four orders, the last row jumping back to order 0;
// - "long": two orders of 125 rows at speed 31, tempo 32 (a pass of about
//   ten minutes and five seconds), the last row jumping to order 1.
// A song without a jump (order-zero) goes on at order 0 after its pass.
// Contract: pure; an unknown kind gives an empty vector.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int check_song_rows = 16;

std::vector<uint8_t> check_song(const std::string& kind);
