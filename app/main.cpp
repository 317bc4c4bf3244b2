#include <cstdio>
int main() { std::puts("dustline"); return 0; }
