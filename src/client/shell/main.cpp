// Entry point of the counter client.
int main() { return 0; }
