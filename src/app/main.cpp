// Placeholder until the executable lands.
int main() { return 0; }
