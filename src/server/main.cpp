// Entry point of the member server (filled in below as the server lands).
int main() { return 0; }
