#include <cstdio>

int main() {
  std::puts("Aridex软件");
  return 0;
}
