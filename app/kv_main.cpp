// kv: the boot-configuration manager.
int main() { return 0; }
