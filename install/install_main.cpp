// install: puts Kolvaran onto a DOS drive.
int main() { return 0; }
